// The store binding over the platform's in-app billing extension: set-up with the store kind and
// its public key, product prices under a time limit, the purchase request and its state events,
// and the consumption of settled purchases one after another.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/payment/PaymentAPIMobile.h"
#include "runtime/extensions/InAppBilling.h"

namespace lib {

class PaymentAPIBilling : public PaymentAPIMobile {
public:
    static constexpr double LOAD_TIMEOUT_MS = 10000;

    // Sets the extension up at once when billing is supported; a null extension counts as
    // unsupported. The public key also checks the signature of every purchase before a local
    // credit; it is never logged.
    PaymentAPIBilling(std::shared_ptr<rt::InAppBilling> extension, std::string provider, std::string paymentType,
                      std::string publicKey = {}, std::optional<std::string> subProvider = std::nullopt);
    ~PaymentAPIBilling() override;

    // The set-up's promise while it runs, else one resolved with true (a failed set-up too).
    Promise isInit();
    // Rejects with "payment.itemNotLoaded" when the store has not returned the product.
    Promise checkPurchaseAllowed(const std::shared_ptr<PaymentItem>& item) override;
    // One unit of the product; the promise settles with the Payment, "cancelled", the store's
    // refusal, or the server's answer or failure when the server credits it.
    Promise purchase(const std::optional<std::string>& serverId, const std::optional<std::string>& memberId,
                     const std::string& itemId, const std::optional<std::string>& option = std::nullopt) override;
    // Stops following the purchase events; the extension stays set up.
    void dispose() override;

protected:
    // Resolves with the products the store returned, with their prices; a store failure, a
    // failed request or the time limit resolve with the items as given.
    Promise loadItems(const rt::Value& items) override;
    void consumeItem(const std::string& itemId) override;
    bool signatureVerifies(const rt::Value& order) const override;

    void purchases_updatedHandler(const std::vector<rt::InAppBilling::Purchase>& purchases,
                                  const std::string& message);
    void purchase_failedHandler(const std::string& code, const std::string& message,
                                const std::vector<rt::InAppBilling::Purchase>& purchases);
    // One consumption: true on the store's success, its message on failure.
    Promise chainConsumeItem(const std::string& itemId);

private:
    Promise loadFromStore(const rt::Value& items);
    void setupFailed();
    void stopListening();

    std::shared_ptr<rt::InAppBilling> extension_;
    const std::string publicKey_;
    std::optional<Deferred> setupWait_;
    std::optional<Promise> _consumePromise;
    std::vector<rt::SlotId> purchaseSlots_;
    rt::SlotId setupOk_ = 0, setupFail_ = 0;
};

}  // namespace lib
