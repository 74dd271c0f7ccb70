// Purchase and verification over the billing extension, end to end against the fake store and
// the loopback payment server: local credit, credit by the server, re-checks and the retry
// limit, the store's set-up, product loads, failures and consumptions.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/payment/Payment.h"
#include "lib/multiplatform/payment/PaymentAPIPlayStore.h"
#include "lib/multiplatform/payment/PaymentItem.h"
#include "lib/utils/LocalData.h"
#include "support/FakeBilling.h"
#include "support/LoopbackPaymentServer.h"
#include "support/NetPump.h"
#include "support/TestSigningKey.h"

namespace billingtest {

using namespace lib;
using testsupport::FakeBilling;
using testsupport::LoopbackPaymentServer;
using testsupport::TestSigningKey;

namespace {

// Each entry has a role. The first has both bonuses: 100 + 10 = 110 normally and 100 + 50 = 150 in
// happy hour. The second gives 300 + 30 = 330. The third has an id without a price in it and no
// bonus, so 900.
const char* CATALOGUE = R"([
    {"id":"bucks_1.99EUR","price":"1,99 €","quantity":100,"bonus":10,"bonusHH":50},
    {"id":"bucks_4.99EUR","price":"4,99 €","quantity":300,"bonus":30},
    {"id":"bucksbig","price":"9,99 €","quantity":900}])";

// The using-declaration makes `consumeItem` public, so a test can queue consumptions without going
// through a purchase.
class TestPlayStore : public PaymentAPIPlayStore {
public:
    using PaymentAPIPlayStore::PaymentAPIPlayStore;
    using PaymentAPIPlayStore::consumeItem;
};

// Joins the payment binding to a fake store and a loopback server. The store and the server live
// as long as the test while the binding is replaced by every `start`, so their recorded requests
// add up over several starts. Tests that loop over cases therefore compare with a count taken
// beforehand or clear the records themselves.
class PaymentBillingTest : public servicestest::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        // The server's amounts equal quantity plus normal bonus in the catalogue, so local and
        // server credit agree. The gems product is known to the server alone, which gives a
        // purchase the binding cannot credit by itself.
        server.setProduct("bucks_1.99EUR", 110, 1.99);
        server.setProduct("bucks_4.99EUR", 330, 4.99);
        server.setProduct("bucksbig", 900, 9.99);
        server.setProduct("gems_0.99EUR", 50, 0.99);
        // The store quotes this product only, and in dollars, so a price loaded from the store
        // cannot be mistaken for the configured one.
        billing->products["bucks_1.99EUR"] = {"bucks_1.99EUR", "USD", 2.49, "$2.49"};
    }
    void TearDown() override {
        // The binding is released before the fixture it runs on is torn down.
        api.reset();
        AdsFixture::TearDown();
    }
    // A new run with the store binding, as the boot installs it, once the extension is set up.
    void start(const std::string& key = TestSigningKey::store().publicKeyBase64()) {
        // The old binding goes before the run restarts, so that two of them never share the fake
        // store.
        api.reset();
        restart();
        external->setDevice(std::make_shared<DeviceAPI>(nullptr, "playstore"));
        api = std::make_shared<TestPlayStore>(billing, key);
        external->setPayment(api);
        // Only permits local credit. Whether a purchase gets it still depends on its option, its
        // signature, the key and its catalogue entry.
        api->acceptLocalPayment = true;
        api->setPaymentUrl(server.paymentUrl());
        api->setItems(*rt::Value::parseJSON(CATALOGUE));
        api->signalPaymentReceived.add([this](const std::shared_ptr<Payment>& p) { received.push_back(p); });
        api->signalPaymentVerified.add([this](const std::shared_ptr<Payment>& p) {
            // The raw data is turned into text while the signal runs, because the payment is
            // shared and its raw data can differ afterwards: the option test finds the server's
            // answer here and an `itemId` once the call has resolved.
            verified.push_back(p);
            verifiedRaw.push_back(p->rawData.toJSON());
        });
        loop.runUntilIdle();
    }
    // Pumps until the server has had `n` verification requests and their answers are handled.
    void verifications(std::size_t n) {
        // `n` is the total since the server was created, not since the last call, so callers in a
        // loop pass the earlier count plus one.
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return server.verifications().size() >= n; }));
        ASSERT_TRUE(testsupport::pumpUntilIdle(loop));
        loop.runUntilIdle();
    }
    // Without an option the purchase may be credited locally; with one it waits for the server.
    Promise buy(const std::string& itemId, std::optional<std::string> option = std::nullopt) {
        return api->purchase("s1", "m1", itemId, option);
    }
    // The pending orders of the store "payments", read back from disk.
    rt::Value orders() {
        // Saving is delayed, so time has to move on by that delay before the store is read again.
        // The advance also runs whatever else is due. Options are kept in the same store as the
        // orders, so a size of 2 can mean one order and its option.
        loop.advance(LocalData::SAVE_DELAY_MS);
        return LocalData::create(PaymentAPIMobile::ORDERS_STORE)->data().clone();
    }

    std::shared_ptr<FakeBilling> billing = std::make_shared<FakeBilling>();
    // The server checks signatures with the same key that `start` gives the binding by default, so
    // both judge a purchase alike unless a test passes another key.
    LoopbackPaymentServer server{TestSigningKey::store().publicKeyBase64()};
    std::shared_ptr<TestPlayStore> api;
    std::vector<std::shared_ptr<Payment>> received, verified;
    // The raw data each verified payment carried while its listeners ran.
    std::vector<std::string> verifiedRaw;
};

// Meant for a promise that has resolved with a payment; a rejected one carries its reason instead.
std::shared_ptr<Payment> paymentOf(const Promise& p) { return p.completionValue().as<Payment>(); }

}  // namespace

TEST_F(PaymentBillingTest, LocalCreditBeforeTheServerAnswersThenTheRecordGoes) {
    // The amounts follow from the first catalogue entry: 100 + 10 without happy hour, 100 + 50
    // with it.
    const struct {
        bool happyHour;
        double amount;
    } cases[] = {{false, 110}, {true, 150}};
    for (const auto& c : cases) {
        start();
        api->setHH(c.happyHour);
        const std::size_t sent = server.verifications().size();
        const Promise p = buy("bucks_1.99EUR");
        loop.runUntilIdle();
        ASSERT_TRUE(p.resolved()) << c.happyHour;
        // Only the loop has run and the network was not pumped, so the purchase resolving with an
        // unchanged request count proves that the credit was local.
        EXPECT_EQ(server.verifications().size(), sent);
        const auto payment = paymentOf(p);
        EXPECT_EQ(payment->amount, c.amount);
        EXPECT_EQ(payment->type, "mobile_play");
        EXPECT_DOUBLE_EQ(payment->eurosTTC, 1.99);
        // Half of the gross amount: 1.99 / 2 = 0.995.
        EXPECT_DOUBLE_EQ(payment->eurosNET, 0.995);
        EXPECT_EQ(payment->memberId, "m1");
        EXPECT_EQ(payment->rawData.get("itemId").toString(), "bucks_1.99EUR");
        // The received signal is for payments that no open call claims; this one was handed to the
        // caller by the promise.
        EXPECT_TRUE(received.empty());
        // With local credit the item is consumed before the server answers, while the order stays
        // on disk until the server has accepted it.
        EXPECT_EQ(billing->consumeRequests, (std::vector<std::string>{"bucks_1.99EUR"}));
        EXPECT_EQ(orders().size(), 1u);

        verifications(sent + 1);
        const auto request = server.verifications().back();
        EXPECT_EQ(request.verb, "POST");
        EXPECT_EQ(request.param("local"), "true");
        EXPECT_EQ(request.param("provider"), "mplay");
        EXPECT_EQ(request.param("printInfo"), "1");
        EXPECT_EQ(request.param("deviceId"), "null");
        EXPECT_EQ(request.param("key"), "s1-m1");
        EXPECT_EQ(request.param("productId"), "bucks_1.99EUR");
        EXPECT_FALSE(request.has("option"));
        EXPECT_FALSE(request.param("signedData").empty());
        EXPECT_FALSE(request.param("signature").empty());
        // Accepted: the record goes without a second consumption, and the revenue is reported.
        EXPECT_EQ(orders().size(), 0u);
        EXPECT_EQ(billing->consumeRequests.size(), 1u);
        ASSERT_EQ(verified.size(), 1u);
        // The verified payment carries the same transaction the store last saw finished, which
        // ties the server's answer to this order.
        EXPECT_EQ(verified[0]->txn, billing->finished.back());
        EXPECT_TRUE(received.empty());
        // Both records outlive the next `start`, so they are emptied for the second case; the
        // server's count is handled by `sent`.
        billing->consumeRequests.clear();
        verified.clear();
    }
}

TEST_F(PaymentBillingTest, AnOptionIsCreditedByTheServerOnly) {
    start();
    const Promise p = buy("bucks_4.99EUR", "pack_summer");
    loop.runUntilIdle();
    // The same kind of purchase without an option would have resolved by now. Here nothing is
    // credited or consumed until the server has answered.
    EXPECT_FALSE(p.completed());
    EXPECT_TRUE(billing->consumeRequests.empty());
    verifications(1);
    const auto request = server.verifications().back();
    EXPECT_EQ(request.param("local"), "false");
    EXPECT_EQ(request.param("option"), "pack_summer");
    ASSERT_TRUE(p.resolved());
    EXPECT_EQ(paymentOf(p)->amount, 330);
    EXPECT_EQ(paymentOf(p)->pack, "pack_summer");
    EXPECT_EQ(paymentOf(p)->rawData.get("itemId").toString(), "bucks_4.99EUR");
    // The verified signal saw the server's own raw data.
    ASSERT_EQ(verifiedRaw.size(), 1u);
    EXPECT_EQ(verifiedRaw[0], R"({"orderId":"order-1","verified":true})");
    EXPECT_TRUE(received.empty());
    // The consumption follows the acceptance, so the loop gets another run before it is checked.
    loop.runUntilIdle();
    EXPECT_EQ(billing->consumeRequests, (std::vector<std::string>{"bucks_4.99EUR"}));
    EXPECT_EQ(orders().size(), 0u);  // the record and the option

    // A refusal rejects with the answer and keeps the order for a re-check.
    server.setMode(LoopbackPaymentServer::Mode::Refuse);
    const Promise refused = buy("bucks_4.99EUR", "pack_summer");
    verifications(2);
    EXPECT_EQ(outcome(refused), R"(rejected {"error":"refused"})");
    const rt::Value kept = orders();
    ASSERT_EQ(kept.size(), 2u);  // the order and its option
    // The second order of this test, hence `order-2`; its count of 1 stands for the one refusal
    // just received.
    EXPECT_EQ(kept.get("order-2").get("retry").numberOr(-1), 1);
    // The option is filed under the word `option` followed by the item id, next to the order
    // rather than inside it.
    EXPECT_EQ(kept.get("optionbucks_4.99EUR").toString(), "pack_summer");
}

TEST_F(PaymentBillingTest, AlreadyValidatedDropsTheOrderLikeAnAcceptance) {
    start();
    // The store hands the same order out twice; the server validated it the first time.
    billing->nextOrderId = "order-7";
    // Searching from position 0 only matches at the start, so this says that the outcome does not
    // begin with `rejected`.
    EXPECT_EQ(outcome(buy("bucks_4.99EUR")).rfind("rejected", 0), std::string::npos);
    verifications(1);
    billing->nextOrderId = "order-7";
    // The option makes this call wait for the server. Without it the purchase would be credited
    // locally and the server's answer would not show in the promise.
    const Promise p = buy("bucks_4.99EUR", "pack_summer");
    verifications(2);
    // The caller gets a rejection, yet the record is dropped and the item consumed, so the order
    // is not checked again. The two consumptions are one from the local credit of the first
    // purchase and one from this answer.
    EXPECT_EQ(outcome(p), R"(rejected {"error":"already_validated"})");
    EXPECT_EQ(orders().size(), 0u);
    EXPECT_EQ(billing->consumeRequests, (std::vector<std::string>{"bucks_4.99EUR", "bucks_4.99EUR"}));
    EXPECT_TRUE(received.empty());
}

TEST_F(PaymentBillingTest, TheRetryLimitCountsRefusalsOnly) {
    start();
    server.setMode(LoopbackPaymentServer::Mode::Down);
    const Promise p = buy("bucks_4.99EUR", "pack_summer");
    // The request is recorded even in this mode, which is what the wait counts.
    verifications(1);
    EXPECT_TRUE(p.rejected());
    // Failed requests leave the count alone.
    for (int i = 0; i < 12; ++i) {
        api->checkTransactions("s1", "m1");
        // The purchase was request 1, so these twelve checks bring the total to 2 through 13.
        verifications(2 + i);
    }
    EXPECT_EQ(orders().get("order-1").get("retry").numberOr(-1), 0);
    server.setMode(LoopbackPaymentServer::Mode::Garbage);
    api->checkTransactions("s1", "m1");
    verifications(14);
    // An answer that cannot be read is treated like a failed request and not as a refusal, so the
    // count is still 0.
    EXPECT_EQ(orders().get("order-1").get("retry").numberOr(-1), 0);

    server.setMode(LoopbackPaymentServer::Mode::Refuse);
    for (int i = 0; i < PaymentAPIMobile::MAX_REFUSALS; ++i) {
        api->checkTransactions("s1", "m1");
        // Request 14 was the garbage answer, so the refusals take the total from 15 to 24.
        verifications(15 + i);
    }
    // Ten refusals reach the limit but do not yet drop the order; that happens at the next check.
    EXPECT_EQ(orders().get("order-1").get("retry").numberOr(-1), 10);
    EXPECT_TRUE(billing->consumeRequests.empty());
    const std::size_t sent = server.verifications().size();
    api->checkTransactions("s1", "m1");
    loop.runUntilIdle();
    ASSERT_TRUE(testsupport::pumpUntilIdle(loop));
    // Past the limit the order is settled without asking the server: no request goes out, the item
    // is consumed, the record is removed, and no payment is announced.
    EXPECT_EQ(server.verifications().size(), sent);
    EXPECT_EQ(billing->consumeRequests, (std::vector<std::string>{"bucks_4.99EUR"}));
    EXPECT_EQ(orders().size(), 0u);
    EXPECT_TRUE(received.empty());
}

TEST_F(PaymentBillingTest, PurchasesDeliveredBeforeLoginWaitForTheMember) {
    // Has to be set before `start`, since the store delivers its pending purchases while the
    // binding is being set up.
    billing->pending = {FakeBilling::signedPurchase("bucks_1.99EUR", "order-p")};
    start();
    EXPECT_EQ(billing->finished, (std::vector<std::string>{"order-p"}));
    loop.advance(1000);
    // No member is known yet, so there is nobody to credit: the order is finished with the store
    // and kept on disk, but not consumed, announced or sent to the server.
    EXPECT_TRUE(billing->consumeRequests.empty());
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(server.verifications().empty());
    EXPECT_TRUE(orders().has("order-p"));

    // The next start finds it in the store too.
    start();
    api->checkTransactions("s1", "m1");
    loop.runUntilIdle();
    // The order now comes from two places, the disk and the store, and must still be credited
    // once. Both carry the same order id.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->amount, 110);
    EXPECT_EQ(received[0]->memberId, "m1");
    EXPECT_EQ(billing->consumeRequests, (std::vector<std::string>{"bucks_1.99EUR"}));
    verifications(1);
    EXPECT_EQ(server.verifications()[0].param("key"), "s1-m1");
    EXPECT_EQ(server.verifications()[0].param("local"), "true");
    EXPECT_EQ(orders().size(), 0u);
}

TEST_F(PaymentBillingTest, AnOptionLeftByAnUnfinishedPackPurchaseIsCleared) {
    const struct {
        FakeBilling::PurchaseAnswer answer;
        const char* outcome;
    } cases[] = {
        {FakeBilling::PurchaseAnswer::Cancel, "rejected cancelled"},
        {FakeBilling::PurchaseAnswer::FailState, "rejected payment declined"},
        {FakeBilling::PurchaseAnswer::FailEvent, "rejected cancelled"},
    };
    for (const auto& c : cases) {
        start();
        billing->purchaseAnswer = c.answer;
        // The option is remembered when the purchase starts, so each way of not finishing it has
        // to clear it again.
        EXPECT_EQ(outcome(buy("bucks_1.99EUR", "pack_summer")), c.outcome);
        billing->purchaseAnswer = FakeBilling::PurchaseAnswer::Purchase;
        const std::size_t before = server.verifications().size();
        // The same product as before, this time without an option. One left over would be sent
        // along and would also turn off the local credit, so both are checked below.
        const Promise p = buy("bucks_1.99EUR");
        loop.runUntilIdle();
        EXPECT_TRUE(p.resolved());
        verifications(before + 1);
        EXPECT_FALSE(server.verifications().back().has("option"));
        EXPECT_EQ(server.verifications().back().param("local"), "true");
    }
}

TEST_F(PaymentBillingTest, WithoutLocalCreditTheServerCreditsAndNothingIsConsumedBefore) {
    // Not in the catalogue; an id without a price; a signature by another key; data changed
    // after signing; no public key to check with.
    const struct {
        const char* what;
        std::string product;
        int tamper;  // 0 none, 1 other key, 2 changed data
        bool withKey;
        const char* outcome;
    } cases[] = {
        {"not in the catalogue", "gems_0.99EUR", 0, true, "50"},
        {"id without a price", "bucksbig", 0, true, "900"},
        {"no key", "bucks_1.99EUR", 0, false, "110"},
        {"other key", "bucks_1.99EUR", 1, true, R"(rejected {"error":"invalid_signature"})"},
        {"changed data", "bucks_1.99EUR", 2, true, R"(rejected {"error":"invalid_signature"})"},
    };
    for (const auto& c : cases) {
        // An empty key leaves the binding unable to check signatures, so it credits nothing
        // itself. The server has its own key and still accepts, which is why that case ends in
        // 110.
        start(c.withKey ? TestSigningKey::store().publicKeyBase64() : std::string());
        // The store does not answer the purchase request, so the test can dispatch a purchase it
        // has prepared and, in some cases, altered.
        billing->purchaseAnswer = FakeBilling::PurchaseAnswer::Never;
        billing->consumeRequests.clear();
        const std::size_t before = server.verifications().size();
        const Promise p = buy(c.product);
        // Built from the case's name, so an order left on disk by a refused case is not mistaken
        // for the next one.
        const std::string orderId = "order-" + std::string(c.what);
        auto purchase = FakeBilling::signedPurchase(c.product, orderId);
        // The signature is well made but belongs to another key.
        if (c.tamper == 1) purchase.signature = TestSigningKey::other().sign(purchase.purchaseData);
        // Position 1 is just inside the opening brace, so the data gains a field in front while
        // the signature still covers the old text.
        if (c.tamper == 2) purchase.purchaseData.insert(1, R"("bonus":1000,)");
        billing->purchasesUpdated.dispatch({purchase}, "");
        loop.runUntilIdle();
        // An open call and no consumption show that the binding did not credit the purchase before
        // asking the server.
        EXPECT_FALSE(p.completed()) << c.what;
        EXPECT_TRUE(billing->consumeRequests.empty()) << c.what;
        verifications(before + 1);
        EXPECT_EQ(server.verifications().back().param("local"), "false") << c.what;
        ASSERT_TRUE(p.completed()) << c.what;
        // One column serves both ends: an accepted purchase is compared by its amount, such as
        // `50`, and a refused one by its whole outcome.
        EXPECT_EQ(p.resolved() ? rt::Value(paymentOf(p)->amount).toString() : outcome(p), c.outcome) << c.what;
        loop.runUntilIdle();
        // Consumption and record are opposites: an accepted order is consumed and forgotten, a
        // refused one is not consumed and stays on disk.
        EXPECT_EQ(billing->consumeRequests.size(), p.resolved() ? 1u : 0u) << c.what;
        EXPECT_EQ(orders().has(orderId), p.rejected()) << c.what;
        EXPECT_TRUE(received.empty()) << c.what;
    }
}

TEST_F(PaymentBillingTest, OnlyAPurchaseOfTheProductAskedForSettlesTheCall) {
    start();
    billing->purchaseAnswer = FakeBilling::PurchaseAnswer::Never;
    const Promise p = buy("bucks_4.99EUR");
    // A purchase of another product arrives while the call is open. It is credited and announced
    // through the received signal, 100 + 10 = 110, and the call goes on waiting.
    billing->deliver({FakeBilling::signedPurchase("bucks_1.99EUR", "order-other")});
    loop.runUntilIdle();
    EXPECT_FALSE(p.completed());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->amount, 110);
    // This is the product asked for, so it settles the call with 300 + 30 = 330 and is not
    // announced a second time.
    billing->purchasesUpdated.dispatch({FakeBilling::signedPurchase("bucks_4.99EUR", "order-mine")}, "");
    loop.runUntilIdle();
    ASSERT_TRUE(p.resolved());
    EXPECT_EQ(paymentOf(p)->amount, 330);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(PaymentBillingTest, StoreFailuresRejectThePurchase) {
    // An empty message with code 1 counts as a cancellation, and so does code -1005 whatever its
    // message says. Otherwise the store's message becomes the reason.
    const struct {
        const char* code;
        const char* message;
        const char* outcome;
    } cases[] = {
        {"1", "", "rejected cancelled"},
        {"-1005", "user gave up", "rejected cancelled"},
        {"1", "Item unavailable", "rejected Item unavailable"},
        {"7", "Item already owned", "rejected Item already owned"},
    };
    for (const auto& c : cases) {
        start();
        billing->purchaseAnswer = FakeBilling::PurchaseAnswer::FailEvent;
        billing->failCode = c.code;
        billing->failMessage = c.message;
        // Every case has an owned purchase waiting in the store, but only code 7 may bring it
        // back. The order id contains the code, so the cases stay apart.
        billing->owned = {FakeBilling::signedPurchase("bucks_1.99EUR", std::string("owned-") + c.code)};
        // `start` may already have left entries here, so the records are emptied to show only what
        // the failing purchase causes.
        billing->finished.clear();
        billing->consumeRequests.clear();
        EXPECT_EQ(outcome(buy("bucks_1.99EUR")), c.outcome) << c.code;
        loop.runUntilIdle();
        ASSERT_FALSE(billing->finished.empty()) << c.code;
        // Already owned: the owned purchase comes back, is credited and consumed.
        const bool owned = std::string(c.code) == "7";
        EXPECT_EQ(billing->consumeRequests.size(), owned ? 1u : 0u) << c.code;
        EXPECT_EQ(received.size(), owned ? 1u : 0u) << c.code;
        // The list belongs to the fixture and outlives the next `start`.
        received.clear();
    }
}

TEST_F(PaymentBillingTest, SetupAndProductLoads) {
    start();
    ASSERT_TRUE(billing->described);
    EXPECT_EQ(billing->described->store, rt::InAppBilling::StoreKind::Play);
    EXPECT_EQ(billing->described->publicKey, TestSigningKey::store().publicKeyBase64());

    // Loaded: the store's price; products it did not return keep the configured one.
    const rt::Value items = api->items();
    // An item the store has not loaded yet may not be bought; the same check gives true for it
    // after the load.
    EXPECT_EQ(outcome(api->checkPurchaseAllowed(items[0].as<PaymentItem>())), "rejected payment.itemNotLoaded");
    const Promise loaded = api->getItems(items);
    loop.runUntilIdle();
    ASSERT_TRUE(loaded.resolved());
    const auto first = items[0].as<PaymentItem>();
    EXPECT_TRUE(first->loadedByStore);
    EXPECT_EQ(first->price, "$2.49");
    EXPECT_EQ(first->priceCurrencyCode, "USD");
    EXPECT_DOUBLE_EQ(first->priceInCurrency, 2.49);
    // The store returned no data for this product, so the configured price stands.
    EXPECT_EQ(items[1].as<PaymentItem>()->price, "4,99 €");
    EXPECT_EQ(outcome(api->checkPurchaseAllowed(first)), "true");

    // Time limit, store failure, a failing request: the configured prices, logged; a late
    // answer changes nothing.
    const struct {
        FakeBilling::ProductsAnswer answer;
        const char* logs;
    } cases[] = {
        {FakeBilling::ProductsAnswer::Never, "loadItems: onTimeout"},
        {FakeBilling::ProductsAnswer::Fail, "loadItems: store failed"},
        {FakeBilling::ProductsAnswer::Throw, "billing service gone"},
    };
    for (const auto& c : cases) {
        start();
        billing->productsAnswer = c.answer;
        const Promise p = api->getItems(api->items());
        loop.advance(PaymentAPIBilling::LOAD_TIMEOUT_MS - 1);
        // One millisecond before the limit only the case without an answer is still open; a
        // failure or an exception resolves the load at once. The last millisecond then triggers
        // the time limit.
        EXPECT_EQ(p.completed(), c.answer != FakeBilling::ProductsAnswer::Never) << c.logs;
        loop.advance(1);
        ASSERT_TRUE(p.resolved()) << c.logs;
        EXPECT_TRUE(logged(c.logs)) << c.logs;
        EXPECT_TRUE(logged("resolving with initial items")) << c.logs;
        // The answer comes after the load has resolved with the configured items, so it must not
        // change their prices or mark them as loaded.
        billing->productsLoaded.dispatch({{"bucks_1.99EUR", "USD", 2.49, "$2.49"}});
        EXPECT_EQ(api->items()[0].as<PaymentItem>()->price, "1,99 €") << c.logs;
        EXPECT_FALSE(api->items()[0].as<PaymentItem>()->loadedByStore) << c.logs;
    }
    // The fake store is shared with the cases below, which need it to answer loads again.
    billing->productsAnswer = FakeBilling::ProductsAnswer::Load;

    // A set-up that fails later rejects the load waiting for it, so the catalogue keeps its
    // prices; once failed, loads ask the store directly.
    const struct {
        FakeBilling::SetupAnswer answer;
        const char* logs;
        bool storePrices;
    } setups[] = {
        {FakeBilling::SetupAnswer::Fail, "setup failed:", false},
        {FakeBilling::SetupAnswer::CannotStart, "AndroidIAB failed on setup", true},
    };
    for (const auto& s : setups) {
        // Set before the binding is built, because the constructor begins the set-up. The binding
        // is made by hand here, as `start` would run the loop until the set-up was over and no
        // load could wait for it.
        billing->setupAnswer = s.answer;
        // The logs are compared in both directions below, so lines from an earlier case would
        // spoil the check.
        lines.clear();
        api.reset();
        restart();
        api = std::make_shared<TestPlayStore>(billing, "");
        api->setItems(*rt::Value::parseJSON(CATALOGUE));
        const Promise p = api->getItems(api->items());
        loop.runUntilIdle();
        ASSERT_TRUE(p.resolved()) << s.logs;
        EXPECT_TRUE(logged(s.logs)) << s.logs;
        // With Fail the load is still waiting when the set-up fails, so it is rejected and the
        // catalogue is used. With CannotStart the set-up has already failed when the load is asked
        // for, so the store is asked directly and its price arrives.
        EXPECT_EQ(logged("getItems: failed"), !s.storePrices) << s.logs;
        EXPECT_EQ(api->items()[0].as<PaymentItem>()->loadedByStore, s.storePrices) << s.logs;
        // A failed set-up still counts as finished, so whoever waits for it is not held up.
        EXPECT_EQ(outcome(api->isInit()), "true") << s.logs;
    }

    // Billing not supported: no set-up, loads keep the configured prices, purchases still go.
    billing->setupAnswer = FakeBilling::SetupAnswer::Succeed;
    billing->supported = false;
    // Emptied so that a description from an earlier run cannot hide that no set-up took place.
    billing->described.reset();
    start();
    EXPECT_FALSE(billing->described);
    EXPECT_TRUE(logged("AndroidIAB not supported on this platform."));
    billing->purchaseAnswer = FakeBilling::PurchaseAnswer::Never;
    buy("bucks_1.99EUR");
    // Only the request is checked, as the store gives no answer in this mode.
    EXPECT_EQ(billing->purchaseRequests.back(), "bucks_1.99EUR");
}

TEST_F(PaymentBillingTest, StoreKindAndSubProvider) {
    // The provider name and the sub-provider pick the store together: `mamazon` alone means
    // Amazon, with `huawei` AppGallery. In the last row the empty key overrides the provider and
    // the store stays Play.
    const struct {
        const char* provider;
        std::optional<std::string> subProvider;
        std::string key;
        rt::InAppBilling::StoreKind store;
    } cases[] = {
        {"mplay", std::nullopt, "KEY", rt::InAppBilling::StoreKind::Play},
        {"mamazon", std::nullopt, "KEY", rt::InAppBilling::StoreKind::Amazon},
        {"mamazon", "huawei", "KEY", rt::InAppBilling::StoreKind::AppGallery},
        {"mamazon", std::nullopt, "", rt::InAppBilling::StoreKind::Play},  // the extension's defaults
    };
    for (const auto& c : cases) {
        billing->described.reset();
        auto binding = std::make_shared<PaymentAPIBilling>(billing, c.provider, "mobile_x", c.key, c.subProvider);
        // The loop has not run yet, so the constructor itself must have described the store to the
        // extension.
        ASSERT_TRUE(billing->described) << c.provider;
        EXPECT_EQ(billing->described->store, c.store) << c.provider;
        EXPECT_EQ(billing->described->publicKey, c.key) << c.provider;
        EXPECT_EQ(binding->provider(), c.provider);
    }
    // The key is handed to the extension but must not appear in the log.
    EXPECT_FALSE(logged("KEY"));

    // The sub-provider goes with every verification.
    start();
    api->setSubProvider("huawei");
    buy("bucks_1.99EUR");
    verifications(1);
    EXPECT_EQ(server.verifications()[0].param("subProvider"), "huawei");
}

TEST_F(PaymentBillingTest, ConsumptionsGoOutInOrderWithoutWaitingForAnswers) {
    start();
    // Answers are held back, so both requests going out shows that the second does not wait for
    // the first.
    billing->holdConsumes = true;
    api->consumeItem("a");
    api->consumeItem("b");
    // An empty id sends nothing, which is why two requests are expected and not three.
    api->consumeItem("");
    loop.runUntilIdle();
    EXPECT_EQ(billing->consumeRequests, (std::vector<std::string>{"a", "b"}));
    // The first held answer is a failure and the second a success; each leaves its own log line,
    // and the failure does not disturb what follows.
    billing->answerConsume(false);
    billing->answerConsume(true);
    loop.runUntilIdle();
    EXPECT_TRUE(logged("consumeItem: not consumed"));
    EXPECT_TRUE(logged("consumeItem: consumed"));
}

TEST_F(PaymentBillingTest, DisposeStopsFollowingPurchases) {
    start();
    // A purchase delivered after this is neither finished with the store nor credited.
    api->dispose();
    billing->deliver({FakeBilling::signedPurchase("bucks_1.99EUR", "order-late")});
    loop.runUntilIdle();
    EXPECT_TRUE(billing->finished.empty());
    EXPECT_TRUE(received.empty());
}

TEST_F(PaymentBillingTest, OrderDataNeverReachesTheLog) {
    start();
    // Built with the ids the fake store gives to its first two orders, so the data searched for
    // below belongs to the purchases made here.
    const auto local = FakeBilling::signedPurchase("bucks_1.99EUR", "order-1");
    const auto option = FakeBilling::signedPurchase("bucks_4.99EUR", "order-2");
    buy("bucks_1.99EUR");
    verifications(1);
    server.setMode(LoopbackPaymentServer::Mode::Refuse);
    buy("bucks_4.99EUR", "pack_summer");
    verifications(2);
    // Adds the re-check of a refused order, after a local credit and a refusal, so that all three
    // paths have had a chance to log.
    api->checkTransactions("s1", "m1");
    verifications(3);
    // An empty log would pass the search below without proving anything.
    ASSERT_FALSE(lines.empty());
    for (const auto& secret : {local.receipt, local.signature, local.purchaseData, option.receipt, option.signature,
                               std::string("token-order")}) {
        EXPECT_FALSE(logged(secret)) << secret;
    }
}

}  // namespace billingtest
