/*
 * Connects the payment slot to the device's in-app billing extension, whose answers arrive as
 * signals. The constructor subscribes and starts the setup; product loading waits for its answer,
 * then asks the store and settles on the first of answer, failure or timeout. A purchase registers
 * a waiting call before it starts, and the purchase signals later settle that call or hand the
 * order on without one. Consumptions are started through a promise chain. Signals are shared by
 * all requests, so handlers compare product ids or remove themselves once they are done.
 */
#include "lib/multiplatform/payment/PaymentAPIBilling.h"

#include <exception>
#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/payment/PaymentItem.h"
#include "lib/multiplatform/payment/StoreSignature.h"
#include "runtime/Loop.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.payment::PaymentAPIBilling");
    return log;
}

using Purchase = rt::InAppBilling::Purchase;
using State = rt::InAppBilling::TransactionState;

// A missing or non-text field reads as empty, which signatureVerifies treats as absent.
std::string textOf(const rt::Value& v) { return v.isString() ? v.asString() : std::string(); }
}  // namespace

PaymentAPIBilling::PaymentAPIBilling(std::shared_ptr<rt::InAppBilling> extension, std::string provider,
                                     std::string paymentType, std::string publicKey,
                                     std::optional<std::string> subProvider)
    : extension_(std::move(extension)), publicKey_(std::move(publicKey)) {
    // Copied, not moved, because provider is read again below to choose the store.
    _provider = provider;
    _fullProvider = paymentType;
    if (subProvider) setSubProvider(*subProvider);
    // setupWait_ is still empty on this path, so isInit resolves at once instead of waiting for an
    // answer that would not come.
    if (!extension_ || !extension_->isSupported()) {
        logger()->info("AndroidIAB not supported on this platform.");
        return;
    }
    try {
        setupWait_.emplace();
        // Setup gives one answer, so either outcome removes both handlers.
        auto answered = [this] {
            extension_->setupSucceeded.remove(setupOk_);
            extension_->setupFailed.remove(setupFail_);
        };
        setupOk_ = extension_->setupSucceeded.add([this, answered] {
            answered();
            logger()->info("setup ok");
            // The exchange empties setupWait_ before settling it, so code that runs in response
            // sees the setup as ended and it cannot be settled twice.
            if (setupWait_) std::exchange(setupWait_, std::nullopt)->resolve(true);
            extension_->getPendingPurchases();
        });
        setupFail_ = extension_->setupFailed.add([this, answered](const std::string& message, const std::string& code) {
            answered();
            logger()->warn("setup failed:", message, code);
            setupFailed();
        });
        // The purchase handlers are in place before setup is called, so purchases reported during
        // it or right after are not missed.
        purchaseSlots_.push_back(extension_->purchasesUpdated.add(
            [this](const std::vector<Purchase>& purchases, const std::string& message) {
                purchases_updatedHandler(purchases, message);
            }));
        // Delivered purchases carry no message, so a failed one among them is rejected with
        // PAYMENT_FAILED.
        purchaseSlots_.push_back(extension_->purchasesDelivered.add(
            [this](const std::vector<Purchase>& purchases) { purchases_updatedHandler(purchases, {}); }));
        purchaseSlots_.push_back(extension_->purchaseFailed.add(
            [this](const std::string& code, const std::string& message, const std::vector<Purchase>& purchases) {
                purchase_failedHandler(code, message, purchases);
            }));
        rt::InAppBilling::ServiceDescription description;
        // Without a key, the description keeps its defaults. The sub-provider is tested first and
        // so takes precedence over the provider.
        if (!publicKey_.empty()) {
            description.store = subProvider == "huawei"  ? rt::InAppBilling::StoreKind::AppGallery
                                : provider == "mamazon" ? rt::InAppBilling::StoreKind::Amazon
                                                        : rt::InAppBilling::StoreKind::Play;
            description.publicKey = publicKey_;
        }
        // A false return means that the setup did not start, so the handlers are removed and the
        // waiting loads rejected here.
        if (!extension_->setup(description)) {
            logger()->warn("AndroidIAB failed on setup");
            answered();
            setupFailed();
        }
    } catch (...) {
        logger()->error("AndroidIAB: unknown error", rt::valueOfException(std::current_exception()));
        setupFailed();
    }
}

// The handlers hold a bare pointer to this object, so they must be removed before it is gone.
PaymentAPIBilling::~PaymentAPIBilling() {
    if (!extension_) return;
    stopListening();
    extension_->setupSucceeded.remove(setupOk_);
    extension_->setupFailed.remove(setupFail_);
}

// Does nothing once the setup has been answered. Loads already waiting in isInit are rejected, and
// getItems then falls back to the configured prices.
void PaymentAPIBilling::setupFailed() {
    if (setupWait_) std::exchange(setupWait_, std::nullopt)->reject(Err::PAYMENT_FAILED);
}

void PaymentAPIBilling::stopListening() {
    // The list does not record which signal gave an id, so each one is removed from all three.
    // Clearing it makes a second call, such as the destructor's after dispose, do nothing.
    for (const rt::SlotId id : purchaseSlots_) {
        extension_->purchasesUpdated.remove(id);
        extension_->purchasesDelivered.remove(id);
        extension_->purchaseFailed.remove(id);
    }
    purchaseSlots_.clear();
}

void PaymentAPIBilling::dispose() {
    // Only the purchase signals are dropped here; the setup handlers stay until their answer or
    // the destructor, so a load waiting for the setup can still be settled.
    if (extension_) stopListening();
    PaymentAPIMobile::dispose();
}

Promise PaymentAPIBilling::isInit() { return setupWait_ ? setupWait_->promise() : Promise::resolvedWith(true); }

// A store failure resolves with the items unchanged, and getItems caches them like loaded ones. A
// failed setup is not caught here: it rejects, and getItems caches nothing.
Promise PaymentAPIBilling::loadItems(const rt::Value& items) {
    logger()->info("loadItems:");
    auto self = std::static_pointer_cast<PaymentAPIBilling>(shared_from_this());
    return isInit().then([self, items]() -> rt::Value {
        return self->loadFromStore(items).otherwise([items](const rt::Value& reason) -> rt::Value {
            logger()->warn("loadItems: failed", reason, "resolving with initial items");
            return items;
        });
    });
}

Promise PaymentAPIBilling::loadFromStore(const rt::Value& items) {
    if (!extension_) return Promise::rejectedWith(Err::NOT_READY);
    // Shared by the three signal handlers and the timer. Whichever calls finish first sets done
    // and settles the result; the others then see false and return.
    struct Load {
        Deferred result;
        bool done = false;
        rt::SlotId loaded = 0, failed = 0, invalid = 0;
        rt::Loop::TimerId timer = 0;
    };
    auto load = std::make_shared<Load>();
    auto ext = extension_;
    // Stops the timer and the listening; false when the load had already ended.
    auto finish = [load, ext] {
        if (load->done) return false;
        load->done = true;
        rt::Loop::current().clearTimer(load->timer);
        ext->productsLoaded.remove(load->loaded);
        ext->productsFailed.remove(load->failed);
        ext->invalidProduct.remove(load->invalid);
        return true;
    };
    std::vector<std::string> ids;
    for (const auto& v : items.asArray())
        if (const auto item = v.as<PaymentItem>()) ids.push_back(item->id.value_or(""));
    load->loaded = ext->productsLoaded.add([load, finish, items](const std::vector<rt::InAppBilling::Product>& products) {
        if (!finish()) return;
        rt::Value result = rt::Value::array();
        // The items passed in are filled in place, and those the store did not name are left out
        // of the result. If two items share an id, both get the price.
        for (const auto& product : products)
            for (const auto& v : items.asArray()) {
                const auto item = v.as<PaymentItem>();
                if (!item || item->id != product.id) continue;
                item->loadedByStore = true;
                item->priceCurrencyCode = product.currencyCode;
                item->priceInCurrency = product.price;
                item->price = product.priceText;
                result.push(v);
            }
        PaymentItem::sortByQuantity(result);
        load->result.resolve(result);
    });
    load->failed = ext->productsFailed.add([load, finish](const std::string& message, const std::string& code) {
        if (!finish()) return;
        logger()->warn("loadItems: store failed", message, code);
        load->result.reject(message);
    });
    // Only logged: an unknown id does not end the load, which still waits for the products or a
    // failure.
    load->invalid = ext->invalidProduct.add([](const std::string& id) { logger()->warn("loadItems: invalid product", id); });
    load->timer = rt::Loop::current().setTimeout(LOAD_TIMEOUT_MS, [load, finish] {
        if (!finish()) return;
        logger()->warn("loadItems: onTimeout");
        load->result.reject(Err::PAYMENT_ITEMS_TIMEOUT);
    });
    // Called last, when the handlers and the timer are set, so even an answer given during the
    // call is caught. If it throws after such an answer, finish returns false and the exception is
    // only logged.
    try {
        ext->getProducts(ids);
    } catch (...) {
        const rt::Value reason = rt::valueOfException(std::current_exception());
        logger()->warn("loadItems: failed", reason);
        if (finish()) load->result.reject(reason);
    }
    return load->result.promise();
}

Promise PaymentAPIBilling::checkPurchaseAllowed(const std::shared_ptr<PaymentItem>& item) {
    // loadedByStore is set by loadFromStore and copied to the caller's items by getItems, so an
    // item has to go through getItems first. A null item is rejected too.
    if (item && item->loadedByStore) return Promise::resolvedWith(true);
    logger()->warn("checkPurchaseAllowed: not loaded by the store", item ? item->id.value_or("") : std::string());
    return Promise::rejectedWith(Err::PAYMENT_ITEM_NOT_LOADED);
}

Promise PaymentAPIBilling::purchase(const std::optional<std::string>& serverId,
                                    const std::optional<std::string>& memberId, const std::string& itemId,
                                    const std::optional<std::string>& option) {
    logger()->info("purchase:", serverId ? *serverId : "null", memberId ? *memberId : "null", itemId);
    // The waiting call is registered before the store is asked, so an answer that comes during
    // makePurchase finds it. A throw becomes a rejection of the same promise rather than leaving
    // this method.
    const Promise waiting = startWaiting(serverId, memberId, itemId);
    saveOption(itemId, option);
    try {
        if (!extension_) throw rt::Thrown(Err::NOT_READY);
        extension_->makePurchase(itemId, 1);
    } catch (...) {
        const rt::Value reason = rt::valueOfException(std::current_exception());
        logger()->warn("purchase: failed", itemId, reason);
        rejectWaiting(reason);
    }
    return waiting;
}

void PaymentAPIBilling::purchases_updatedHandler(const std::vector<Purchase>& purchases, const std::string& message) {
    for (const auto& p : purchases) {
        switch (p.state) {
            // Not settled yet: the purchase is neither finished nor rejected, and a waiting call
            // goes on waiting for a later report.
            case State::Purchasing:
            case State::Deferred:
                break;
            case State::Purchased: {
                rt::Value order = rt::Value::object({{"orderId", p.receipt}, {"itemId", p.productId}});
                // Set only when present; without both of them signatureVerifies returns false for
                // the order.
                if (!p.purchaseData.empty()) order.set("jsonData", p.purchaseData);
                if (!p.signature.empty()) order.set("signature", p.signature);
                // Only a purchase of the product asked for settles the waiting call.
                std::optional<Deferred> waiting;
                // If the call waits for "gems-10" and a purchase of "gems-5" arrives, the latter
                // is still passed to verifTransaction, but with no waiting call, and the call for
                // "gems-10" stays open.
                if (_purchaseDeferred && p.productId == _purchaseItemId) waiting = _purchaseDeferred;
                verifTransaction(order, waiting);
                // The order is handed to verifTransaction before the store is told that the
                // purchase is finished.
                extension_->finishPurchase(p);
                break;
            }
            case State::Cancelled:
                extension_->finishPurchase(p);
                rejectWaiting(Err::CANCELLED);
                break;
            default:
                extension_->finishPurchase(p);
                // The store's message is the reason when there is one, else PAYMENT_FAILED.
                rejectWaiting(message.empty() ? rt::Value(Err::PAYMENT_FAILED) : rt::Value(message));
                break;
        }
    }
}

void PaymentAPIBilling::purchase_failedHandler(const std::string& code, const std::string& message,
                                               const std::vector<Purchase>& purchases) {
    logger()->warn("purchase failed:", code, message);
    if (!purchases.empty()) extension_->finishPurchase(purchases.front());
    // Already owned: an unconsumed purchase comes back through the purchased state.
    if (code == "7") extension_->getPurchases();
    // Code "-1005" counts as a cancellation whatever the message, code "1" only without one: "1"
    // with "declined" rejects with "declined".
    if (_purchaseDeferred)
        rejectWaiting(code == "-1005" || (code == "1" && message.empty()) ? rt::Value(Err::CANCELLED)
                                                                           : rt::Value(message));
}

void PaymentAPIBilling::consumeItem(const std::string& itemId) {
    logger()->info("consumeItem: queuing", itemId);
    // The chain is created on first use, already resolved, so the first item starts without
    // waiting for another.
    if (!_consumePromise) _consumePromise = Promise::resolvedWith(true);
    auto self = std::static_pointer_cast<PaymentAPIBilling>(shared_from_this());
    // Each step starts the next consumption without waiting for the store's answer to it.
    _consumePromise = _consumePromise->then([self, itemId] {
        logger()->info("consumeItem: executing", itemId);
        // The outcome is handled on a side branch and only logged, so a failed consumption does
        // not reject the chain and the next items still run.
        self->chainConsumeItem(itemId).then(
            [itemId] { logger()->info("consumeItem: consumed", itemId); },
            [itemId](const rt::Value& reason) { logger()->warn("consumeItem: not consumed", itemId, reason); });
        return true;
    });
}

// Resolves when the store confirms this product and rejects with its message when it refuses. An
// empty id or a missing extension is rejected before anything is subscribed.
Promise PaymentAPIBilling::chainConsumeItem(const std::string& itemId) {
    if (itemId.empty() || !extension_) return Promise::rejectedWith(Err::CANCELLED);
    struct Step {
        Deferred result;
        rt::SlotId ok = 0, failed = 0;
    };
    auto step = std::make_shared<Step>();
    auto ext = extension_;
    auto stop = [step, ext] {
        ext->consumeSucceeded.remove(step->ok);
        ext->consumeFailed.remove(step->failed);
    };
    step->ok = ext->consumeSucceeded.add([step, stop, itemId](const std::string& productId) {
        // Several consumptions can be under way at once, so answers about other products are
        // ignored and the handlers stay.
        if (productId != itemId) return;
        stop();
        step->result.resolve(true);
    });
    step->failed = ext->consumeFailed.add(
        [step, stop, itemId](const std::string& productId, const std::string& code, const std::string& message) {
            if (productId != itemId) return;
            logger()->warn("consumeItem: store failed", code, message);
            stop();
            step->result.reject(message);
        });
    // Both handlers are registered by now, so an answer given during the call is not lost. On a
    // throw they are removed, since no answer is expected.
    try {
        ext->consumePurchase(itemId);
    } catch (...) {
        logger()->warn("consumeItem: failed", rt::valueOfException(std::current_exception()));
        stop();
        step->result.reject(Err::PAYMENT_FAILED);
    }
    return step->result.promise();
}

// The signature is checked against the jsonData text exactly as the store gave it. False can also
// mean that the key, the data or the signature is missing, in which case verify is not called.
bool PaymentAPIBilling::signatureVerifies(const rt::Value& order) const {
    const std::string data = textOf(order.get("jsonData"));
    const std::string signature = textOf(order.get("signature"));
    return !publicKey_.empty() && !data.empty() && !signature.empty() &&
           StoreSignature::verify(publicKey_, data, signature);
}

}  // namespace lib
