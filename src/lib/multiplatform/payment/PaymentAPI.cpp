/*
 * Keeps the catalogue and the offer packs and brings both up to date with the store by one path.
 * getItems sends the products missing from the _iaps cache to the virtual loadItems, caches what
 * comes back, copies the price data into the caller's items and sorts them; both look-ups search
 * that sorted result. purchasePack puts a server check before the virtual purchase and local
 * bookkeeping after it, with local crediting switched off meanwhile. The asynchronous steps hold a
 * shared pointer to the object, so a shared pointer must own it.
 */
#include "lib/multiplatform/payment/PaymentAPI.h"

#include <cctype>
#include <cmath>
#include <exception>

#include "lib/Err.h"
#include "lib/communication/Http.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/payment/Payment.h"
#include "lib/multiplatform/payment/PaymentItem.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/StringUtils.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.payment::PaymentAPI");
    return log;
}

// Input that is not an array gives an empty array, so after setItems or setPacks the list is no
// longer null.
rt::Value itemsFrom(const rt::Value& jsonArray) {
    rt::Value out = rt::Value::array();
    if (jsonArray.isArray())
        for (const auto& entry : jsonArray.asArray()) out.push(rt::Value(PaymentItem::fromJSON(entry)));
    return out;
}

rt::Value listJSON(const rt::Value& items) {
    rt::Value out = rt::Value::array();
    if (items.isArray())
        for (const auto& v : items.asArray())
            if (const auto item = v.as<PaymentItem>()) out.push(item->id ? rt::Value(*item->id) : rt::Value::null());
    return out;
}

// The cast is needed because isdigit is undefined for the negative values that a plain char can
// hold.
bool isTokenChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

// Whether `id` holds "-<price>" or "_<price>" as a whole token.
bool holdsPriceToken(const std::string& id, const std::string& price) {
    if (price.empty()) return false;
    // Each occurrence is tried, since an early one may not be a token. For price "4.99",
    // "gems-4.99" matches: the character before is "-" and the id ends after it. "gems-14.99"
    // fails on the "1" before it, and "gems-4.995" on the digit after it. Price "4" does not match
    // "gems-4.99" because of the "." that follows.
    for (std::size_t at = id.find(price); at != std::string::npos; at = id.find(price, at + 1)) {
        const bool opens = at > 0 && (id[at - 1] == '-' || id[at - 1] == '_');
        const std::size_t end = at + price.size();
        if (opens && (end == id.size() || !isTokenChar(id[end]))) return true;
    }
    return false;
}

}  // namespace

// Both addresses are built once, so WEB_HOST has to be set before the object is created; a later
// change does not reach it.
PaymentAPI::PaymentAPI()
    : _urlPayment(WEB_HOST + PAYMENT_PATH), _urlPack(WEB_HOST + PACK_PATH), _sharedPacks(LocalData::create(PACKS_STORE)) {}

PaymentAPI::~PaymentAPI() = default;

void PaymentAPI::setPaymentUrl(const std::string& url) {
    // Thrown before the assignment, so the previous address stays in use.
    if (url.empty()) rt::throwError("Error", "Invalid url in PaymentAPI");
    _urlPayment = url;
}

void PaymentAPI::setItems(const rt::Value& jsonArray) {
    logger()->info("setItems:", jsonArray.toJSON());
    _items = itemsFrom(jsonArray);
}

void PaymentAPI::setPacks(const rt::Value& jsonArray) {
    logger()->info("setPacks:", jsonArray.toJSON());
    const double now = TimeUtils::now();
    const auto& device = external() ? external()->device() : nullptr;
    const std::optional<std::string> deviceType = device ? device->type : std::nullopt;
    const rt::Value all = itemsFrom(jsonArray);
    rt::Value kept = rt::Value::array();
    for (const auto& v : all.asArray()) {
        const auto pack = v.as<PaymentItem>();
        // A pack without an id cannot be looked up among the bought ones and goes on to the other
        // checks.
        if (pack->id && _sharedPacks->data().has(*pack->id)) continue;
        // The start is inclusive and the end exclusive: with startDate 100 and endDate 200, the
        // pack is kept at 100 and dropped at 200. A NaN date leaves that side open.
        if (!std::isnan(pack->startDate) && now < pack->startDate) continue;
        if (!std::isnan(pack->endDate) && now >= pack->endDate) continue;
        // Without a "devices" entry the pack suits every device. With one, it is dropped if the
        // entry is not an array, does not list this type, or the device type is unknown.
        if (pack->packData.isObject() && pack->packData.has("devices")) {
            bool forThisDevice = false;
            const rt::Value devices = pack->packData.get("devices");
            if (devices.isArray() && deviceType)
                for (const auto& d : devices.asArray()) forThisDevice = forThisDevice || d.toString() == *deviceType;
            if (!forThisDevice) continue;
        }
        kept.push(v);
    }
    _packs = kept;
    logger()->info("setPacks: filtered", listJSON(_packs).toJSON());
}

void PaymentAPI::setHH(bool on) {
    logger()->info("setHH:", on);
    _hh = on;
}

Promise PaymentAPI::openExternal(const rt::Value&, const rt::Value&, const rt::Value&) {
    return Promise::resolvedWith(true);
}

Promise PaymentAPI::getItems(const rt::Value& items) {
    if (!items.isArray()) return Promise::rejectedWith(Err::INVALID_DATA);
    rt::Value toLoad = rt::Value::array();
    // Clones are sent, so whatever loadItems writes into them does not touch the caller's items
    // before the merge below. Products without an id share the key "".
    for (const auto& v : items.asArray())
        if (const auto item = v.as<PaymentItem>(); item && !_iaps.count(item->id.value_or("")))
            toLoad.push(rt::Value(item->clone()));
    auto self = std::static_pointer_cast<PaymentAPI>(shared_from_this());
    const Promise loading =
        toLoad.size() == 0 ? Promise::resolvedWith(true) : loadItems(toLoad).then([self](const rt::Value& loaded) {
            // Only products that came back are cached; one the store left out is asked for again
            // by the next getItems.
            if (loaded.isArray())
                for (const auto& v : loaded.asArray())
                    if (const auto item = v.as<PaymentItem>()) self->_iaps[item->id.value_or("")] = item;
        });
    return loading.then(
        [self, items]() -> rt::Value {
            // The price data is copied into the caller's own items, so the array passed in is
            // changed as well as returned. An item without a cache entry keeps its configured
            // price.
            for (const auto& v : items.asArray()) {
                const auto item = v.as<PaymentItem>();
                if (!item) continue;
                const auto cached = self->_iaps.find(item->id.value_or(""));
                if (cached == self->_iaps.end()) continue;
                item->loadedByStore = cached->second->loadedByStore;
                item->price = cached->second->price;
                item->priceCurrencyCode = cached->second->priceCurrencyCode;
                item->priceInCurrency = cached->second->priceInCurrency;
            }
            PaymentItem::sortByQuantity(items);
            return items;
        },
        [items](const rt::Value& reason) -> rt::Value {
            logger()->error("getItems: failed", reason, "resolving with initial items");
            PaymentItem::sortByQuantity(items);
            return items;
        });
}

Promise PaymentAPI::loadItems(const rt::Value& items) {
    logger()->debug("loadItems:", listJSON(items).toJSON());
    return Promise::resolvedWith(items);
}

void PaymentAPI::checkTransactions(const std::optional<std::string>&, const std::optional<std::string>&) {}

Promise PaymentAPI::checkPurchaseAllowed(const std::shared_ptr<PaymentItem>&) { return Promise::resolvedWith(true); }

Promise PaymentAPI::purchase(const std::optional<std::string>&, const std::optional<std::string>&, const std::string&,
                             const std::optional<std::string>&) {
    logger()->error("purchase: ABSTRACT");
    return Promise::rejectedWith(Err::ABSTRACT);
}

Promise PaymentAPI::getItemByProductId(const std::string& productId, const rt::Value& items) {
    // The reason is the bare value false, not one of the error codes.
    if (isExternal()) return Promise::rejectedWith(false);
    return getItems(items).then([productId](const rt::Value& sorted) -> rt::Value {
        for (const auto& v : sorted.asArray())
            if (const auto item = v.as<PaymentItem>(); item && item->id == productId) return v;
        logger()->error("getItemByProductId", productId, "not found");
        return nullptr;
    });
}

Promise PaymentAPI::getItemByPrice(const std::string& price, const rt::Value& items) {
    if (isExternal()) return Promise::rejectedWith(false);
    return getItems(items).then([price](const rt::Value& sorted) -> rt::Value {
        for (const auto& v : sorted.asArray())
            if (const auto item = v.as<PaymentItem>(); item && !item->special && holdsPriceToken(item->id.value_or(""), price))
                return v;
        logger()->error("getItemByPrice", price, "not found");
        return nullptr;
    });
}

Promise PaymentAPI::purchasePack(const std::optional<std::string>& serverId, const std::optional<std::string>& memberId,
                                 const std::string& packId) {
    // The flag is cleared before the request starts and put back by the last step on success and
    // on failure alike, so the pack is not credited locally while its purchase runs.
    const bool remembered = acceptLocalPayment;
    acceptLocalPayment = false;
    auto self = std::static_pointer_cast<PaymentAPI>(shared_from_this());
    // A missing id travels in the address as the text "null".
    auto text = [](const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value("null"); };
    const std::string url = StringUtils::addParametersToUrl(
        _urlPack, rt::Value::object({{"serverId", text(serverId)}, {"memberId", text(memberId)}, {"packId", packId}}));
    return Http::request("GET", url)
        .then([self, serverId, memberId, packId](const rt::Value& answer) -> rt::Value {
            // Anything but the exact text "OK" counts as a refusal, and the purchase is not
            // started.
            if (!answer.isString() || answer.asString() != "OK") throw rt::Thrown(Err::PAYMENT_PACK_ALREADY_BOUGHT);
            return self->purchase(serverId, memberId, packId).then([self, packId] {
                // Reached only when the purchase resolves, so a failed one leaves the pack on
                // offer. The saved id keeps later setPacks calls from listing it, and the removal
                // below takes it out of the current list.
                self->_sharedPacks->data().set(packId, true);
                self->_sharedPacks->save();
                if (self->_packs.isArray()) {
                    auto& list = self->_packs.asArray();
                    for (auto it = list.begin(); it != list.end(); ++it)
                        if (const auto pack = it->as<PaymentItem>(); pack && pack->id == packId) {
                            // Erasing invalidates the iterator, so the loop has to end here.
                            list.erase(it);
                            break;
                        }
                }
                return rt::Value();
            });
        })
        .then(
            [self, remembered](const rt::Value& value) -> rt::Value {
                self->acceptLocalPayment = remembered;
                return value;
            },
            [self, remembered](const rt::Value& reason) -> rt::Value {
                self->acceptLocalPayment = remembered;
                // Thrown again so that the caller still sees the original reason after the flag is
                // restored.
                throw rt::Thrown(reason);
            });
}

}  // namespace lib
