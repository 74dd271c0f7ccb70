// A store binding's pending orders: every bought but unsettled purchase is kept in the local
// store "payments", sent to the game server's verification address, credited locally from the
// catalogue when that is allowed and the store's signature holds, and consumed once settled.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/payment/PaymentAPI.h"
#include "lib/promise/Deferred.h"

namespace lib {

class PaymentAPIMobile : public PaymentAPI {
public:
    // The local store of pending orders and of the option chosen per product ("option<product
    // id>"). An order id keys {retry: the server's refusals, data: the order, toRemove: settled
    // but for the server's acceptance, local: credited here, option: the option it was bought
    // with}; local and option are set once the member is known.
    static constexpr const char* ORDERS_STORE = "payments";
    static constexpr const char* OPTION_PREFIX = "option";
    // A re-check drops an order the server has refused this many times.
    static constexpr int MAX_REFUSALS = 10;
    static constexpr const char* ALREADY_VALIDATED = "already_validated";

    PaymentAPIMobile();

    // Sent with every verification as the form field `subProvider`.
    void setSubProvider(const std::string& value);
    // Remembers the ids and verifies every pending order again; orders recorded before the ids
    // were known are verified now for the first time.
    void checkTransactions(const std::optional<std::string>& serverId,
                           const std::optional<std::string>& memberId) override;

protected:
    // Stores a non-empty option for the product; an empty one leaves the stored one.
    void saveOption(const std::string& itemId, const std::optional<std::string>& option);
    // Drops the option stored for the product.
    void clearOption(const std::string& itemId);
    // Records the order and sends it to the server, crediting it first from the catalogue when
    // local credit is allowed. `waiting` is the purchase call the order settles, if any. Before
    // the member is known the order is only recorded.
    void verifTransaction(const rt::Value& order, std::optional<Deferred> waiting = std::nullopt);
    // Tells the store the product's purchase is settled, so it can be bought again.
    virtual void consumeItem(const std::string& itemId);
    // Whether the store's signature of the order's purchase data holds; nothing is credited
    // locally without it.
    virtual bool signatureVerifies(const rt::Value& order) const;

    // Settles the waiting purchase with a rejection, dropping the option it was bought with.
    void rejectWaiting(const rt::Value& reason);
    // Starts a new waiting purchase of the product.
    Promise startWaiting(const std::optional<std::string>& serverId, const std::optional<std::string>& memberId,
                         const std::string& itemId);

    std::optional<std::string> _fullProvider;
    std::optional<std::string> _memberId, _serverId;
    std::shared_ptr<LocalData> _shared;
    std::optional<Deferred> _purchaseDeferred;
    // The product the waiting purchase is for.
    std::string _purchaseItemId;
    rt::Value _transactionParams = rt::Value::object();

private:
    // The payment of a local credit from the catalogue, or null when the product is not in it.
    // Throws when the product id does not read.
    std::shared_ptr<Payment> localPayment(const rt::Value& order) const;
    void sendVerification(const rt::Value& order, bool local, const std::string& option,
                          const std::optional<Deferred>& waiting);
    void handleAnswer(const rt::Value& order, bool local, const std::optional<Deferred>& waiting,
                      const rt::Value& text);
    // Clears the waiting slot when it holds `d`.
    void release(const Deferred& d);
    void dropOrder(const std::string& orderId, const std::string& itemId);
};

}  // namespace lib
