/*
 * Answers billing requests from scripted fields. Setup, product, purchase and consume requests are
 * recorded first, then the matching field picks the outcome, and its event goes out from a
 * zero-delay timer, so a test must run the loop to see it. Held consumptions wait in a queue until
 * answerConsume dispatches them directly. The timers capture this, so the object must outlive
 * those still pending.
 */
#include "FakeBilling.h"

#include <stdexcept>
#include <utility>

#include "TestSigningKey.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"

namespace testsupport {

namespace {
void later(std::function<void()> fn) { rt::Loop::current().setTimeout(0, std::move(fn)); }
}  // namespace

bool FakeBilling::setup(const ServiceDescription& description) {
    described = description;
    // False means no event will follow; Never is just as silent but returns true.
    switch (setupAnswer) {
        case SetupAnswer::CannotStart:
            return false;
        case SetupAnswer::Succeed:
            later([this] { setupSucceeded.dispatch(); });
            break;
        case SetupAnswer::Fail:
            later([this] { setupFailed.dispatch("no billing service", "3"); });
            break;
        case SetupAnswer::Never:
            break;
    }
    return true;
}

void FakeBilling::getPendingPurchases() { deliver(pending); }

void FakeBilling::getPurchases() { deliver(owned); }

void FakeBilling::deliver(std::vector<Purchase> purchases) {
    later([this, purchases = std::move(purchases)] { purchasesDelivered.dispatch(purchases); });
}

void FakeBilling::getProducts(const std::vector<std::string>& productIds) {
    productRequests.push_back(productIds);
    switch (productsAnswer) {
        case ProductsAnswer::Throw:
            throw std::runtime_error("billing service gone");
        case ProductsAnswer::Never:
            return;
        case ProductsAnswer::Fail:
            later([this] { productsFailed.dispatch("store unavailable", "2"); });
            return;
        case ProductsAnswer::Load:
            break;
    }
    // The catalogue is read when the timer fires. Unknown ids are reported singly before one
    // productsLoaded, which goes out even with nothing found: asking for a and b with only a known
    // gives invalidProduct(b), then a list holding a.
    later([this, productIds] {
        std::vector<Product> found;
        for (const auto& id : productIds) {
            const auto it = products.find(id);
            if (it == products.end())
                invalidProduct.dispatch(id);
            else
                found.push_back(it->second);
        }
        productsLoaded.dispatch(found);
    });
}

rt::InAppBilling::Purchase FakeBilling::signedPurchase(const std::string& productId, const std::string& orderId) {
    Purchase p;
    p.state = TransactionState::Purchased;
    p.productId = productId;
    p.transactionId = "txn-" + orderId;
    p.receipt = orderId;
    p.purchaseData =
        rt::Value::object({{"orderId", orderId}, {"productId", productId}, {"purchaseToken", "token-" + orderId}}).toJSON();
    // The signature covers this exact text and not the state, so makePurchase can change the state
    // without signing again.
    p.signature = TestSigningKey::store().sign(p.purchaseData);
    return p;
}

void FakeBilling::makePurchase(const std::string& productId, int) {
    purchaseRequests.push_back(productId);
    // A preset id serves one purchase and leaves the counter alone: presetting A for the second of
    // three gives order-1, A, order-2.
    const std::string orderId = nextOrderId.empty() ? "order-" + std::to_string(++orders_) : std::exchange(nextOrderId, {});
    Purchase p = signedPurchase(productId, orderId);
    switch (purchaseAnswer) {
        case PurchaseAnswer::Never:
            return;
        case PurchaseAnswer::Purchase:
            break;
        case PurchaseAnswer::Cancel:
            p.state = TransactionState::Cancelled;
            break;
        case PurchaseAnswer::FailState:
            p.state = TransactionState::Failed;
            break;
        case PurchaseAnswer::FailEvent:
            later([this, p] { purchaseFailed.dispatch(failCode, failMessage, {p}); });
            return;
    }
    // Cancelled and failed states arrive by the same event as a success; only the failed one
    // carries a message.
    later([this, p] { purchasesUpdated.dispatch({p}, p.state == TransactionState::Failed ? "payment declined" : ""); });
}

void FakeBilling::finishPurchase(const Purchase& purchase) { finished.push_back(purchase.receipt); }

void FakeBilling::consumePurchase(const std::string& productId) {
    consumeRequests.push_back(productId);
    if (holdConsumes)
        heldConsumes_.push_back(productId);
    else
        later([this, productId] { consumeSucceeded.dispatch(productId); });
}

void FakeBilling::answerConsume(bool succeeded) {
    if (heldConsumes_.empty()) return;
    const std::string productId = heldConsumes_.front();
    // Removed before the dispatch, so a handler that consumes again finds the queue already
    // updated.
    heldConsumes_.erase(heldConsumes_.begin());
    if (succeeded)
        consumeSucceeded.dispatch(productId);
    else
        consumeFailed.dispatch(productId, "8", "not owned");
}

}  // namespace testsupport
