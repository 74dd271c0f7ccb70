// The payment slot type: the catalogue of premium-currency products and the dated offer packs
// from the configuration, the merge of the store's prices into them, look-ups by product id and
// by price, the happy-hour flag and the purchase of an offer pack after the server's check. It
// has no store to sell through: its own purchase fails.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace lib {

class LocalData;
class Payment;
class PaymentItem;

class PaymentAPI : public ExternalBaseAPI {
public:
    // The maker's web host of the default verification address and of the pack check; a setting
    // of the build, read by the constructor.
    static inline std::string WEB_HOST = "https://brackenlight.example";
    static constexpr const char* PAYMENT_PATH = "/en/payment2/return/callback.php";
    static constexpr const char* PACK_PATH = "/en/payment2/pack.php";
    // The local store of the offer packs bought on this device: pack id to true.
    static constexpr const char* PACKS_STORE = "paymentPacks";

    PaymentAPI();
    ~PaymentAPI() override;

    // A bought product is credited from the catalogue at once, before the server answers.
    bool acceptLocalPayment = false;
    // The server client shows a "Continue" alert after a purchase instead of crediting it.
    bool confirmContinue = false;

    // A purchase credited while no purchase call waited for it.
    rt::Signal<const std::shared_ptr<Payment>&> signalPaymentReceived;
    // The game server verified a purchase.
    rt::Signal<const std::shared_ptr<Payment>&> signalPaymentVerified;

    // Replaces the verification address; an empty one throws "Invalid url in PaymentAPI".
    void setPaymentUrl(const std::string& url);
    const std::string& paymentUrl() const { return _urlPayment; }

    // The store cache: each product as the store returned it, or as it was when loading failed.
    const std::map<std::string, std::shared_ptr<PaymentItem>>& iaps() const { return _iaps; }
    // The catalogue and the offer packs: arrays of PaymentItem, null until set.
    const rt::Value& items() const { return _items; }
    const rt::Value& packs() const { return _packs; }

    // Replaces the catalogue with one item per configuration entry, in order.
    void setItems(const rt::Value& jsonArray);
    // Replaces the offer packs with the entries that are on sale now, for this device, and
    // not bought on it before.
    void setPacks(const rt::Value& jsonArray);
    void setHH(bool on);
    bool hhAvailable() const { return _hh; }
    const std::optional<std::string>& provider() const { return _provider; }

    virtual bool isExternal() const { return false; }
    // Resolved with true: no binding of this build pays in an outside page.
    virtual Promise openExternal(const rt::Value& serverId = nullptr, const rt::Value& memberId = nullptr,
                                 const rt::Value& credits = nullptr);

    // The same array `items`, with the store's price data merged in and sorted by quantity.
    // A store failure keeps the configured prices; rejects only without an array.
    Promise getItems(const rt::Value& items);
    Promise getPacks() { return getItems(_packs); }
    virtual void checkTransactions(const std::optional<std::string>& serverId,
                                   const std::optional<std::string>& memberId);
    virtual Promise checkPurchaseAllowed(const std::shared_ptr<PaymentItem>& item);
    // Rejected with "abstract": there is no store here.
    virtual Promise purchase(const std::optional<std::string>& serverId, const std::optional<std::string>& memberId,
                             const std::string& itemId, const std::optional<std::string>& option = std::nullopt);
    // The first item of `items`, in quantity order, with that id, or null.
    Promise getItemByProductId(const std::string& productId, const rt::Value& items);
    // The first item, in quantity order and not special, whose id holds the whole price token
    // "-<price>" or "_<price>" (no digit or "." right after it), or null.
    Promise getItemByPrice(const std::string& price, const rt::Value& items);
    // Checks the pack with the server, then buys it credited by the server's answer only;
    // rejects with "payment.packAlreadyBought" when the server refuses it.
    Promise purchasePack(const std::optional<std::string>& serverId, const std::optional<std::string>& memberId,
                         const std::string& packId);

protected:
    // Asks the store for the products; resolves with those it returned, with their price data.
    // Here: the items unchanged.
    virtual Promise loadItems(const rt::Value& items);

    rt::Value _packs = rt::Value::null();
    std::map<std::string, std::shared_ptr<PaymentItem>> _iaps;
    rt::Value _items = rt::Value::null();
    bool _hh = false;
    std::optional<std::string> _provider;
    std::string _urlPayment;
    const std::string _urlPack;
    std::shared_ptr<LocalData> _sharedPacks;
};

}  // namespace lib
