// A scripted in-app billing extension: answers on later turns of the loop, sells the products
// it was given, signs each purchase's data with the test store key and records what the program
// asked of it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/extensions/InAppBilling.h"

namespace testsupport {

class FakeBilling : public rt::InAppBilling {
public:
    enum class SetupAnswer { Succeed, Fail, CannotStart, Never };
    enum class ProductsAnswer { Load, Fail, Never, Throw };
    // What a purchase request gets: a purchased state, a cancelled state, a failed state, a
    // purchase-failed event with `failCode` and `failMessage`, or no answer.
    enum class PurchaseAnswer { Purchase, Cancel, FailState, FailEvent, Never };

    bool isSupported() const override { return supported; }
    bool setup(const ServiceDescription& description) override;
    void getPendingPurchases() override;
    void getPurchases() override;
    void getProducts(const std::vector<std::string>& productIds) override;
    void makePurchase(const std::string& productId, int quantity) override;
    void finishPurchase(const Purchase& purchase) override;
    void consumePurchase(const std::string& productId) override;

    // A purchased state of the product with its order id as the receipt, purchase data naming
    // both, signed with the test store key.
    static Purchase signedPurchase(const std::string& productId, const std::string& orderId);

    // Delivers purchases on the next turn, as the store does for owned or pending ones.
    void deliver(std::vector<Purchase> purchases);
    // Answers the oldest unanswered consumption.
    void answerConsume(bool succeeded);

    bool supported = true;
    SetupAnswer setupAnswer = SetupAnswer::Succeed;
    ProductsAnswer productsAnswer = ProductsAnswer::Load;
    PurchaseAnswer purchaseAnswer = PurchaseAnswer::Purchase;
    std::string failCode = "1";
    std::string failMessage;
    // Consumptions are answered at once unless held for answerConsume.
    bool holdConsumes = false;
    // The products the store knows, by id.
    std::map<std::string, Product> products;
    // What getPendingPurchases and getPurchases deliver.
    std::vector<Purchase> pending, owned;
    // The next purchase's order id; numbered "order-<n>" when empty.
    std::string nextOrderId;

    std::optional<ServiceDescription> described;
    std::vector<std::vector<std::string>> productRequests;
    std::vector<std::string> purchaseRequests, finished, consumeRequests;

private:
    int orders_ = 0;
    std::vector<std::string> heldConsumes_;
};

}  // namespace testsupport
