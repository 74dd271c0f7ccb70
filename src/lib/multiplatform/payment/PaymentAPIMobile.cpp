/*
 * Carries a purchase from the store's order to a settled state, with a saved record under the
 * order id at each stage. verifTransaction writes the record, decides once whether to credit
 * locally and starts the request; sendVerification builds and posts it, and handleAnswer drops the
 * record or counts a refusal. checkTransactions feeds the saved records through the same path,
 * without a waiting caller. One purchase call at a time can wait in _purchaseDeferred; a payment
 * nobody waits for goes out through signalPaymentReceived. The ids last given to startWaiting or
 * checkTransactions are the ones a request carries.
 */
#include "lib/multiplatform/payment/PaymentAPIMobile.h"

#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>

#include "lib/Err.h"
#include "lib/communication/Http.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/payment/Payment.h"
#include "lib/multiplatform/payment/PaymentItem.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/StringUtils.h"

namespace lib {

// Order data (receipts, purchase data, signatures) and the server's answers are never logged:
// log lines name the product only.
namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.payment::PaymentAPIMobile");
    return log;
}

// A missing or non-text field reads as an empty string, so callers need no type check of their
// own.
std::string textOf(const rt::Value& v) { return v.isString() ? v.asString() : std::string(); }

rt::Value idText(const std::optional<std::string>& id) { return id ? rt::Value(*id) : rt::Value("null"); }

// The euros of an id of the form name "_" price currency: its second field less the last three
// characters, NaN when that is not a number. Throws for an id without such a field.
double eurosOf(const std::string& productId) {
    // Example: "gems_5EUR_x" has the second field "5EUR", which gives 5. The field ends at the
    // second "_" or, without one, at the end of the id.
    const std::size_t first = productId.find('_');
    if (first == std::string::npos) throw std::invalid_argument("no price in the product id");
    const std::size_t second = productId.find('_', first + 1);
    const std::string field = productId.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                       : second - first - 1);
    // Three characters or fewer leave no digits before the currency, so "gems_EUR" throws.
    if (field.size() <= 3) throw std::invalid_argument("no price in the product id");
    const std::string number = field.substr(0, field.size() - 3);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // The parse must use up the whole text: "5x" gives NaN, not 5.
    return end == number.c_str() + number.size() ? value : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

PaymentAPIMobile::PaymentAPIMobile() : _shared(LocalData::create(ORDERS_STORE)) {}

void PaymentAPIMobile::setSubProvider(const std::string& value) { _transactionParams.set("subProvider", value); }

void PaymentAPIMobile::saveOption(const std::string& itemId, const std::optional<std::string>& option) {
    if (!option || option->empty()) return;
    _shared->data().set(OPTION_PREFIX + itemId, *option);
    _shared->save();
}

void PaymentAPIMobile::clearOption(const std::string& itemId) {
    // Saves only when an option was really stored, which spares a write for products bought
    // without one.
    if (_shared->data().asObject().erase(OPTION_PREFIX + itemId)) _shared->save();
}

// Takes the first catalogue item with the order's product id. The price comes from the id itself
// through eurosOf, whose exception passes to verifTransaction and is caught there.
std::shared_ptr<Payment> PaymentAPIMobile::localPayment(const rt::Value& order) const {
    const std::string itemId = textOf(order.get("itemId"));
    std::shared_ptr<PaymentItem> item;
    if (_items.isArray())
        for (const auto& v : _items.asArray())
            if (const auto candidate = v.as<PaymentItem>(); candidate && candidate->id == itemId) {
                item = candidate;
                break;
            }
    if (!item) return nullptr;
    // One of the two bonuses is added, never both: quantity 100, bonus 20 and bonusHH 50 give 150
    // while _hh is set and 120 otherwise.
    const std::uint32_t amount = item->quantity + (_hh ? item->bonusHH : item->bonus);
    auto payment = std::make_shared<Payment>(_memberId, _serverId, amount, eurosOf(itemId), _fullProvider);
    payment->rawData = order;
    return payment;
}

// The default refuses, so a binding that does not override this leaves every credit to the server.
bool PaymentAPIMobile::signatureVerifies(const rt::Value&) const { return false; }

void PaymentAPIMobile::consumeItem(const std::string&) {}

Promise PaymentAPIMobile::startWaiting(const std::optional<std::string>& serverId,
                                       const std::optional<std::string>& memberId, const std::string& itemId) {
    // An older call still waiting gives way: the store popups treat "cancelled" as no error.
    if (_purchaseDeferred) std::exchange(_purchaseDeferred, std::nullopt)->reject(Err::CANCELLED);
    // The slot is filled anew before the ids are stored; verifTransaction needs both ids to get
    // past recording the order.
    _purchaseDeferred.emplace();
    _purchaseItemId = itemId;
    _serverId = serverId;
    _memberId = memberId;
    return _purchaseDeferred->promise();
}

void PaymentAPIMobile::rejectWaiting(const rt::Value& reason) {
    if (!_purchaseDeferred) return;
    clearOption(_purchaseItemId);
    // The slot is emptied before the rejection, so code reacting to it finds no purchase waiting.
    std::exchange(_purchaseDeferred, std::nullopt)->reject(reason);
}

// Compares promises because a newer purchase may have taken the slot by the time an older order's
// answer arrives; that newer call must keep waiting.
void PaymentAPIMobile::release(const Deferred& d) {
    if (_purchaseDeferred && _purchaseDeferred->promise() == d.promise()) _purchaseDeferred.reset();
}

void PaymentAPIMobile::dropOrder(const std::string& orderId, const std::string& itemId) {
    auto& orders = _shared->data().asObject();
    orders.erase(orderId);
    orders.erase(OPTION_PREFIX + itemId);
    _shared->save();
}

void PaymentAPIMobile::verifTransaction(const rt::Value& order, std::optional<Deferred> waiting) {
    const std::string itemId = textOf(order.get("itemId"));
    const std::string orderId = textOf(order.get("orderId"));
    logger()->info("verifTransaction:", itemId);
    const rt::Value& orders = _shared->data();
    // The changes made to the record further down must reach the stored object, since save()
    // writes only _shared.
    rt::Value record = orders.get(orderId);
    // A record already there is kept when the order is delivered again, so its refusal count and
    // its local decision survive.
    if (!record.isObject()) {
        record = rt::Value::object({{"retry", 0}, {"data", order}, {"toRemove", false}});
        orders.set(orderId, record);
    }
    // Returning here leaves "local" unset, so the choice between local and server credit is made
    // later, by the first call that has both ids.
    if (!_serverId || !_memberId) {
        // Re-delivered before login: kept for the check that brings the ids.
        _shared->save();
        logger()->info("verifTransaction: kept until the member is known", itemId);
        return;
    }
    std::shared_ptr<Payment> credit;
    bool local = false;
    // The choice was made in an earlier call. It is only repeated to the server; credit stays
    // null, so the order is not credited a second time here.
    if (record.get("local").isBool()) {
        local = record.get("local").asBool();
    } else {
        // Copies the product's option into the order's own record, so that later verifications
        // send it from there. An order with an option is never credited locally.
        const std::string option = textOf(orders.get(OPTION_PREFIX + itemId));
        if (!option.empty()) record.set("option", option);
        if (acceptLocalPayment && option.empty()) {
            if (!signatureVerifies(order)) {
                logger()->warn("verifTransaction: store signature not verified, credit left to the server", itemId);
            } else {
                // A product id without a readable price throws here; credit then stays null and
                // the server decides.
                try {
                    credit = localPayment(order);
                    if (!credit) logger()->warn("verifTransaction: not in the catalogue, credit left to the server", itemId);
                } catch (...) {
                    logger()->error("purchaseTransactionSucceeded: unknown error", itemId,
                                    rt::valueOfException(std::current_exception()));
                }
            }
        }
        local = credit != nullptr;
        // Both flags are set together: "local" fixes the choice for later calls, and "toRemove"
        // lets handleAnswer drop the record once the server settles it.
        record.set("local", local);
        record.set("toRemove", true);
    }
    // Saved before the request and before the credit is handed out, so a restart finds the choice
    // already made.
    _shared->save();
    // With a local credit the waiting call is settled below, so the request must not receive it as
    // well.
    sendVerification(order, local, textOf(record.get("option")), local ? std::nullopt : waiting);
    if (!credit) return;
    // A locally credited order is consumed at once; handleAnswer skips consumption for it.
    consumeItem(itemId);
    if (waiting) {
        release(*waiting);
        waiting->resolve(rt::Value(credit));
    } else {
        signalPaymentReceived.dispatch(credit);
    }
}

void PaymentAPIMobile::sendVerification(const rt::Value& order, bool local, const std::string& option,
                                        const std::optional<Deferred>& waiting) {
    // For server "3" and member "77" the key is "3-77".
    rt::Value fields = rt::Value::object(
        {{"key", idText(_serverId).toString() + "-" + idText(_memberId).toString()}, {"productId", order.get("itemId")}});
    // The order's shape picks the proof sent: signed purchase data first, then a token with its
    // user id, else the receipt, with the order id standing in when there is none.
    if (order.has("jsonData") && order.has("signature")) {
        fields.set("signedData", order.get("jsonData"));
        fields.set("signature", order.get("signature"));
    } else if (order.has("userId")) {
        fields.set("purchaseToken", order.get("purchaseToken"));
        fields.set("userId", order.get("userId"));
    } else {
        fields.set("receipt", order.has("receipt") ? order.get("receipt") : order.get("orderId"));
    }
    // Set last, so a transaction parameter replaces a form field of the same name.
    for (const auto& [key, value] : _transactionParams.asObject()) fields.set(key, value);

    const auto device = external() ? external()->device() : nullptr;
    const Promise deviceId = device ? device->getDeviceId() : Promise::resolvedWith(nullptr);
    // The callbacks hold this reference, which keeps the object alive until the request has ended.
    auto self = std::static_pointer_cast<PaymentAPIMobile>(shared_from_this());
    // A failed device id lookup turns into null, so the verification still goes out, with the text
    // "null" as the id.
    deviceId.otherwise([](const rt::Value&) { return rt::Value::null(); })
        .then([self, order, local, option, waiting, fields](const rt::Value& id) {
            rt::Value query = rt::Value::object({{"printInfo", 1},
                                                 {"provider", idText(self->_provider)},
                                                 {"local", local},
                                                 {"deviceId", id.isNullish() ? rt::Value("null") : rt::Value(id.toString())}});
            if (!option.empty()) query.set("option", option);
            const std::string url = StringUtils::addParametersToUrl(self->_urlPayment, query);
            Http::request("POST", url, fields)
                .then(
                    [self, order, local, waiting](const rt::Value& text) {
                        self->handleAnswer(order, local, waiting, text);
                    },
                    [self, order, local, waiting](const rt::Value& reason) {
                        // The record is not touched and the failure does not count as a refusal,
                        // so the order is sent again at the next checkTransactions.
                        logger()->warn("purchaseTransactionSucceeded: request failed:", textOf(order.get("itemId")),
                                       reason);
                        if (!local && waiting) {
                            self->release(*waiting);
                            waiting->reject(reason);
                        }
                    });
        });
}

void PaymentAPIMobile::handleAnswer(const rt::Value& order, bool local, const std::optional<Deferred>& waiting,
                                    const rt::Value& text) {
    const std::string itemId = textOf(order.get("itemId"));
    const std::string orderId = textOf(order.get("orderId"));
    logger()->info("purchaseTransactionSucceeded: request success:", itemId);
    try {
        const auto parsed = rt::Value::parseJSON(text.toString());
        if (!parsed || !parsed->isObject()) throw std::runtime_error("the answer is not a JSON object");
        const rt::Value& answer = *parsed;
        const rt::Value error = answer.get("error");
        const std::string errorText = error.isNullish() ? std::string() : error.toString();
        const bool accepted = errorText.empty();
        // An order the server already knows is finished but yields no payment: its record goes,
        // and a waiting call is rejected with the answer.
        const bool settled = accepted || errorText == ALREADY_VALIDATED;

        const rt::Value record = _shared->data().get(orderId);
        if (record.isObject()) {
            // The record may be gone by now, for instance when an earlier answer for the same
            // order dropped it; nothing is then consumed or counted.
            if (settled && record.get("toRemove").truthy()) {
                if (!local) consumeItem(itemId);
                dropOrder(orderId, itemId);
            } else if (!settled) {
                // Only refusals count: the tenth raises retry from 9 to 10, and the next
                // checkTransactions drops the order without sending it.
                record.set("retry", record.get("retry").numberOr(0) + 1);
                _shared->save();
            }
        }
        std::shared_ptr<Payment> payment;
        // An accepted answer without "eurosNET" makes no payment, so a waiting call is rejected
        // with that answer.
        if (accepted && answer.has("eurosNET")) {
            payment = Payment::fromJSON(answer);
            signalPaymentVerified.dispatch(payment);
            payment->rawData = order;
        }
        // The payment was handed out before the request, so the answer to a local credit is only
        // reported through signalPaymentVerified.
        if (local) return;
        if (waiting) {
            release(*waiting);
            if (payment)
                waiting->resolve(rt::Value(payment));
            else
                waiting->reject(answer);
        } else if (payment) {
            signalPaymentReceived.dispatch(payment);
        }
    } catch (...) {
        // An answer that is not a JSON object arrives here before the record is read, so the order
        // stays stored with its refusal count unchanged.
        const rt::Value reason = rt::valueOfException(std::current_exception());
        logger()->error("purchaseTransactionSucceeded: crediting failed", itemId, reason);
        if (!local && waiting) {
            release(*waiting);
            waiting->reject(reason);
        }
    }
}

void PaymentAPIMobile::checkTransactions(const std::optional<std::string>& serverId,
                                         const std::optional<std::string>& memberId) {
    logger()->info("checkTransactions");
    _serverId = serverId;
    _memberId = memberId;
    for (const auto& key : _shared->data().asObject().keys()) {
        const rt::Value record = _shared->data().get(key);
        // Orders and options share one store; options are plain text, so this test passes over
        // them.
        if (!record.isObject() || !record.get("data").isObject()) continue;
        const std::string itemId = textOf(record.get("data").get("itemId"));
        try {
            // Tested before sending, so an order at the limit is consumed and dropped without
            // another request.
            if (record.get("retry").numberOr(0) >= MAX_REFUSALS) {
                consumeItem(itemId);
                dropOrder(key, itemId);
            } else {
                verifTransaction(record.get("data"));
            }
        } catch (...) {
            logger()->error("checkTransactions: unknown error", itemId, rt::valueOfException(std::current_exception()));
            // An order whose verification throws is given up rather than kept, and the loop goes
            // on with the next one.
            consumeItem(itemId);
            dropOrder(key, itemId);
        }
    }
}

}  // namespace lib
