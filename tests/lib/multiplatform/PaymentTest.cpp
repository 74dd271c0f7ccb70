// The payment catalogue and records: items from configuration entries, price texts, payments,
// the offer-pack filter, the store-price merge, the look-ups and the offer-pack purchase.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/payment/Payment.h"
#include "lib/multiplatform/payment/PaymentAPI.h"
#include "lib/multiplatform/payment/PaymentItem.h"
#include "lib/utils/LocalData.h"
#include "support/LoopbackPaymentServer.h"
#include "support/NetPump.h"
#include "support/TestSigningKey.h"

namespace paymenttest {

using namespace lib;

namespace {

// The parse result is dereferenced unchecked, so the text must be valid JSON.
rt::Value json(const char* text) { return *rt::Value::parseJSON(text); }

std::shared_ptr<PaymentItem> item(const char* entry) { return PaymentItem::fromJSON(json(entry)); }

// Keeps the array's order, so a comparison with the result checks sorting as well as membership.
// An item without an id shows up as "?".
std::vector<std::string> idsOf(const rt::Value& items) {
    std::vector<std::string> out;
    for (const auto& v : items.asArray()) out.push_back(v.as<PaymentItem>()->id.value_or("?"));
    return out;
}

// A binding whose store knows some products and whose purchase settles as scripted.
class ScriptedPayment : public PaymentAPI {
public:
    // Notes the requested ids before anything can fail, so a rejected call is counted in asked
    // too. Known products are marked on the item objects passed in and returned in a new array;
    // unknown ones are left out and stay untouched, with no error.
    Promise loadItems(const rt::Value& items) override {
        asked.push_back(idsOf(items));
        // Rejects before the loop, so no item is half updated when the store is down.
        if (storeFails) return Promise::rejectedWith("store down");
        rt::Value found = rt::Value::array();
        for (const auto& v : items.asArray()) {
            const auto i = v.as<PaymentItem>();
            if (!storeKnows.count(*i->id)) continue;
            i->loadedByStore = true;
            i->price = "store " + *i->id;
            i->priceCurrencyCode = "EUR";
            i->priceInCurrency = 1.5;
            found.push(v);
        }
        return Promise::resolvedWith(found);
    }
    // Copies acceptLocalPayment at the moment of the call, which is how the pack test sees that
    // the flag was already off while the purchase ran. The other arguments are ignored.
    Promise purchase(const std::optional<std::string>&, const std::optional<std::string>&, const std::string& itemId,
                     const std::optional<std::string>&) override {
        purchased.push_back(itemId);
        localDuringPurchase = acceptLocalPayment;
        return purchaseFails ? Promise::rejectedWith("cancelled") : Promise::resolvedWith(true);
    }

    std::set<std::string> storeKnows;
    // localDuringPurchase starts as true, so reading false later shows that a purchase really ran
    // with the flag off.
    bool storeFails = false, purchaseFails = false, localDuringPurchase = true;
    // One inner list per loadItems call, in call order; the caching test reads from it which ids
    // were asked for again.
    std::vector<std::vector<std::string>> asked;
    std::vector<std::string> purchased;
};

// Gives each test a scripted binding on a device named "playstore", the name that the "devices"
// lists of items and packs are matched against.
class PaymentTest : public servicestest::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        external->setDevice(std::make_shared<DeviceAPI>(nullptr, "playstore"));
        make();
    }
    void TearDown() override {
        // WEB_HOST is static and outlives the test, so a test that pointed it at a local server
        // must not leave it that way for the next one.
        PaymentAPI::WEB_HOST = savedHost;
        api.reset();
        AdsFixture::TearDown();
    }
    // Puts a new binding in place of the current one. Tests call it again after restart() or a
    // change of WEB_HOST, when they need a service without the previous one's packs and flags.
    void make() {
        api = std::make_shared<ScriptedPayment>();
        external->setPayment(api);
    }

    // Read while the fixture is constructed, before SetUp or a test body can change the host.
    const std::string savedHost = PaymentAPI::WEB_HOST;
    std::shared_ptr<ScriptedPayment> api;
};

}  // namespace

// The entry uses loosely typed values on purpose: "120 bucks" must give 120, 10.7 must drop its
// fraction to 10, "30%" must give 30, and the unknown key must do no harm.
TEST_F(PaymentTest, ItemsAreMappedFromConfigurationEntries) {
    const auto i = item(R"({"id":"bucks_1.99EUR","price":"1,99 €","quantity":"120 bucks","bonus":10.7,
        "special":"true","hidden":"yes","discount":"30%","unknown":1,"unique":true,
        "packData":{"devices":["playstore"],"boosters":{"bucks":5}}})");
    EXPECT_EQ(i->id, "bucks_1.99EUR");
    EXPECT_EQ(i->quantity, 120u);
    EXPECT_EQ(i->bonus, 10u);
    EXPECT_TRUE(i->special);
    EXPECT_FALSE(i->hidden);  // only true or "true"
    EXPECT_EQ(i->discount, 30);
    // No tracking price in the entry leaves NaN, which has to be tested with isnan because NaN
    // never equals itself.
    EXPECT_TRUE(std::isnan(i->trackingPrice));
    EXPECT_TRUE(i->unique());
    EXPECT_EQ(i->uses, 1);
    EXPECT_FALSE(i->isTimed());
    EXPECT_FALSE(i->isExpired());

    // The copy owns its pack data and countdown.
    const auto timed = item(R"({"id":"p","time":5000,"packData":{"icon":"a"}})");
    const auto copy = timed->clone();
    // Values of this kind are handles to shared data, so a shallow copy would turn the original's
    // icon into "b" as well.
    copy->packData.set("icon", "b");
    EXPECT_EQ(timed->packData.get("icon").toString(), "a");
    EXPECT_EQ(copy->id, "p");
    EXPECT_TRUE(copy->isTimed());
    EXPECT_NE(copy->timeListener, timed->timeListener);
    // The copy was made before any time passed, so one step of 5000 ms must end both countdowns,
    // each through its own listener.
    loop.advance(5000);
    EXPECT_TRUE(timed->isExpired());
    EXPECT_TRUE(copy->isExpired());

    // A time of 0 is a countdown that has already run out, not a missing one: the item is both
    // timed and expired.
    const auto now = item(R"({"id":"p","time":0})");
    EXPECT_TRUE(now->isTimed());
    EXPECT_TRUE(now->isExpired());
    // Setting NaN does not turn a timed item back into an untimed one.
    now->setTime(NAN);
    EXPECT_TRUE(now->isTimed());
}

// Where two kinds of separator occur, the later one is the decimal sign: "1.234,56" and
// "$1,234.56" both give 1234.56. A lone separator is decimal even before three digits, so "1,200"
// is 1.2 and not 1200. A minus counts before or after the number, and "3.. 4" stops at 3.
TEST(PaymentItemPrice, NumberOfThePriceText) {
    const struct {
        const char* price;
        double value;
    } cases[] = {
        {"4,99 €", 4.99},        {"$1,234.56", 1234.56},  {"1.234,56 €", 1234.56}, {"1'234.56 CHF", 1234.56},
        {"1 234,56 €", 1234.56}, {"1.234.567,8", 1234567.8}, {"1,200", 1.2},      {"-4.99 €", -4.99},
        {"4.99- €", -4.99},      {"US$ 0.99", 0.99},      {"12", 12},              {"3.. 4", 3},
    };
    for (const auto& c : cases) {
        PaymentItem i;
        i.price = c.price;
        EXPECT_DOUBLE_EQ(i.getPriceValue(), c.value) << c.price;
    }
    // A text without a number throws instead of passing for a price of zero. The type of the error
    // is left open.
    PaymentItem none;
    none.price = "free";
    EXPECT_ANY_THROW(none.getPriceValue());
}

TEST(PaymentItemPrice, ReplacingTheNumberKeepsTheRest) {
    PaymentItem i;
    i.price = "4,99 €";
    // A text value is put in exactly as given, so the caller chooses the decimal sign.
    EXPECT_EQ(i.getPriceWithValue("3,50"), "3,50 €");
    const std::string formatted = i.getPriceWithValue(3.5);
    // The euro sign takes three bytes in UTF-8, so with the space the suffix is four bytes long.
    // How the number itself is written is not fixed here; it only has to parse back to 3.5.
    EXPECT_EQ(formatted.substr(formatted.size() - 4), " €");
    PaymentItem back;
    back.price = formatted;
    EXPECT_DOUBLE_EQ(back.getPriceValue(), 3.5);
    // The minus is part of the number and goes with it: the result is "5 $", not "-5 $".
    i.price = "-4.99 $";
    EXPECT_EQ(i.getPriceWithValue("5"), "5 $");
}

TEST(PaymentRecord, NetRevenueAndTrackingData) {
    Payment p("m1", "s1", 100, 4.99, "mobile_play");
    // Net is half of the gross price: 4.99 / 2 = 2.495. In cents that is 249.5, so the half cent
    // is not rounded away.
    EXPECT_DOUBLE_EQ(p.eurosNET, 2.495);
    EXPECT_DOUBLE_EQ(p.eurosNETCents(), 249.5);
    // A record built locally has no date until one is set, and NaN stands for that.
    EXPECT_TRUE(std::isnan(p.date));
    p.rawData = rt::Value::object({{"orderId", "o"}});
    const rt::Value t = p.trackingData();
    // Comparing the text also fixes the key order, and shows that an absent pack or abtest is
    // written as null rather than left out.
    EXPECT_EQ(t.toJSON(), R"({"amount":100,"type":"mobile_play","pack":null,"abtest":null,"rawData":{"orderId":"o"}})");

    const auto verified = Payment::fromJSON(json(
        R"({"memberId":"m","serverId":"s","date":17,"amount":"110","eurosNET":0.995,"eurosTTC":1.99,"type":"mobile_play","txn":"t","pack":"p","abtest":"B","rawData":{"x":1}})"));
    // The amount arrives as the text "110" and must still become a number.
    EXPECT_EQ(verified->amount, 110);
    EXPECT_EQ(verified->date, 17);
    EXPECT_EQ(verified->txn, "t");
    EXPECT_EQ(verified->rawData.toJSON(), R"({"x":1})");
}

// The start is inclusive and the end exclusive: a pack whose startDate equals now is on sale, one
// whose endDate equals now is not. A missing date sets no limit on that side, and a pack without a
// device list fits this device.
TEST_F(PaymentTest, OfferPacksOnSaleNowForThisDeviceAndNotBoughtHere) {
    // The two boundary entries work only if the clock reads the same here and when the packs are
    // filtered, so no time may be advanced in between.
    const double now = loop.wallTime();
    const std::string n = rt::Value(now).toString();
    const std::string packs = R"([
        {"id":"starts_now","startDate":)" + n + R"(},
        {"id":"ends_now","endDate":)" + n + R"(},
        {"id":"ended_before","startDate":0,"endDate":)" + rt::Value(now - 1).toString() + R"(},
        {"id":"runs","startDate":)" + rt::Value(now - 1).toString() + R"(,"endDate":)" + rt::Value(now + 1).toString() + R"(},
        {"id":"other_device","packData":{"devices":["ios","linux"]}},
        {"id":"this_device","packData":{"devices":["playstore"]}},
        {"id":"no_devices","packData":{"icon":"x"}},
        {"id":"bought"}])";
    api->setPacks(json(packs.c_str()));
    EXPECT_EQ(idsOf(api->packs()),
              (std::vector<std::string>{"starts_now", "runs", "this_device", "no_devices", "bought"}));

    // A pack bought on the device stays off sale on the next start.
    auto store = LocalData::create(PaymentAPI::PACKS_STORE);
    // The pack id is the key and true the value, the same form that a completed pack purchase
    // leaves behind.
    store->data().set("bought", true);
    store->save(false);
    // Lets go of the handle before the restart, so that what is read afterwards comes from the
    // saved data.
    store.reset();
    restart();
    // The device and the binding are set again in the order SetUp uses, since the packs are
    // filtered by the device name.
    external->setDevice(std::make_shared<DeviceAPI>(nullptr, "playstore"));
    make();
    api->setPacks(json(packs.c_str()));
    EXPECT_EQ(idsOf(api->packs()), (std::vector<std::string>{"starts_now", "runs", "this_device", "no_devices"}));
}

TEST_F(PaymentTest, StorePricesAreMergedIntoTheSameSortedArray) {
    api->setItems(json(R"([{"id":"c","quantity":300,"price":"3"},{"id":"a","quantity":100,"price":"1"},
                           {"id":"b","quantity":200,"price":"2"}])"));
    api->storeKnows = {"a"};
    // The array still has its configured order c, a, b here, so items[1] is "a". Only getItems
    // sorts it by quantity, into a, b, c.
    const rt::Value items = api->items();
    // "a" is cached first, so the next call asks for the two others only.
    api->getItems(rt::Value::array({items[1]}));
    // The first request must settle before the second starts, or "a" would not be cached yet.
    loop.runUntilIdle();
    api->storeKnows = {"a", "b"};
    const Promise p = api->getItems(items);
    loop.runUntilIdle();
    ASSERT_TRUE(p.resolved());
    // The very same array is handed back, sorted in place, so whoever already holds it sees the
    // new order and prices.
    EXPECT_EQ(p.completionValue().identity(), items.identity());
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(api->asked, (std::vector<std::vector<std::string>>{{"a"}, {"c", "b"}}));
    const auto a = items[0].as<PaymentItem>();
    EXPECT_TRUE(a->loadedByStore);
    EXPECT_EQ(a->price, "store a");
    EXPECT_EQ(a->priceCurrencyCode, "EUR");
    // The store did not know "c", so it keeps its configured price and stays unmarked.
    EXPECT_FALSE(items[2].as<PaymentItem>()->loadedByStore);
    EXPECT_EQ(items[2].as<PaymentItem>()->price, "3");
    // Only "c", which the store did not return, is asked for again.
    loop.runUntilIdle();
    api->getItems(items);
    loop.runUntilIdle();
    EXPECT_EQ(api->asked.back(), (std::vector<std::string>{"c"}));

    // A failing store keeps the configured prices.
    api->storeFails = true;
    api->setItems(json(R"([{"id":"e","quantity":5,"price":"5"},{"id":"d","quantity":4,"price":"4"}])"));
    const Promise failed = api->getItems(api->items());
    loop.runUntilIdle();
    // A store failure still resolves, with the list sorted by quantity, so a shop can be shown
    // without store prices.
    ASSERT_TRUE(failed.resolved());
    EXPECT_EQ(idsOf(api->items()), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(api->items()[0].as<PaymentItem>()->price, "4");
    EXPECT_TRUE(logged("getItems: failed"));

    // A null list is rejected, unlike a failing store.
    EXPECT_TRUE(outcome(api->getItems(rt::Value::null())).starts_with("rejected"));
}

// Three ids contain 4.99. "gold-4.99" comes first in the configuration and the special item has
// the smallest quantity, yet bucks_4.99EUR (300) must win: the special one is skipped and 300
// comes before gold's 400.
TEST_F(PaymentTest, LookUpsByProductIdAndByWholePriceToken) {
    api->setItems(json(R"([
        {"id":"bucks_11.99EUR","quantity":50},
        {"id":"gold-4.99","quantity":400},
        {"id":"special_4.99EUR","quantity":10,"special":true},
        {"id":"bucks_4.99EUR","quantity":300},
        {"id":"bucks_1.99EUR","quantity":100},
        {"id":"bucks_4.9EUR","quantity":500}])"));
    const rt::Value items = api->items();
    // Turns a null result into the text "null", so that hits and misses fit in one table.
    auto byPrice = [&](const char* price) {
        const Promise p = api->getItemByPrice(price, items);
        loop.runUntilIdle();
        const rt::Value v = p.completionValue();
        return v.isNull() ? std::string("null") : *v.as<PaymentItem>()->id;
    };
    // "4" must find nothing although it begins both 4.9 and 4.99, since a price has to match as a
    // whole.
    const struct {
        const char* price;
        const char* id;
    } cases[] = {
        {"4.99", "bucks_4.99EUR"},  // first in quantity order, never the special one
        {"1.99", "bucks_1.99EUR"},  // not "_11.99"
        {"11.99", "bucks_11.99EUR"},
        {"4.9", "bucks_4.9EUR"},  // not "_4.99"
        {"4", "null"},
        {"2.99", "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(byPrice(c.price), c.id) << c.price;
    EXPECT_TRUE(logged("getItemByPrice"));

    const Promise found = api->getItemByProductId("gold-4.99", items);
    // An unknown product id completes with null.
    const Promise missing = api->getItemByProductId("gems", items);
    loop.runUntilIdle();
    EXPECT_EQ(found.completionValue().as<PaymentItem>()->quantity, 400u);
    EXPECT_TRUE(missing.completionValue().isNull());
}

// The base class rejects purchases, but its other hooks answer true, so a binding overrides only
// what its store needs.
TEST_F(PaymentTest, BasePaymentHasNoStore) {
    PaymentAPI base;
    EXPECT_EQ(rejection(base.purchase("s", "m", "bucks_1.99EUR")), "abstract");
    EXPECT_TRUE(logged("purchase: ABSTRACT"));
    const std::string before = base.paymentUrl();
    EXPECT_EQ(before, PaymentAPI::WEB_HOST + "/en/payment2/return/callback.php");
    // A plain try block is used because the message is checked as well as the throw. The old
    // address must survive the failed call.
    try {
        base.setPaymentUrl("");
        ADD_FAILURE() << "no error";
    } catch (const rt::Thrown& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid url in PaymentAPI"), std::string::npos);
    }
    EXPECT_EQ(base.paymentUrl(), before);
    EXPECT_EQ(outcome(base.checkPurchaseAllowed(nullptr)), "true");
    EXPECT_EQ(outcome(base.openExternal()), "true");
}

// purchasePack turns local credit off, asks the server whether the pack may be bought, starts the
// purchase only on a yes, and puts the flag back in the end.
TEST_F(PaymentTest, PackPurchaseRestoresLocalCreditWhateverTheOutcome) {
    testsupport::LoopbackPaymentServer server(testsupport::TestSigningKey::store().publicKeyBase64());
    PaymentAPI::WEB_HOST = server.url();
    make();
    // pack_a is listed twice to show that one purchase takes a single entry off sale.
    api->setPacks(json(R"([{"id":"pack_a"},{"id":"pack_b"},{"id":"pack_a"}])"));
    // The answer must be exactly "OK": with a line break added it counts as a refusal. The
    // successful case comes last because it takes a pack_a off sale.
    const struct {
        const char* what;
        const char* answer;
        bool purchaseFails;
        const char* outcome;
    } cases[] = {
        {"refused", "OK\n", false, "rejected payment.packAlreadyBought"},
        {"purchase cancelled", "OK", true, "rejected cancelled"},
        {"bought", "OK", false, "undefined"},
    };
    for (const auto& c : cases) {
        server.setPackAnswer(c.answer);
        api->purchaseFails = c.purchaseFails;
        api->acceptLocalPayment = true;
        const Promise p = api->purchasePack("s1", "m1", "pack_a");
        // Checked before the loop is pumped: the flag has to drop inside the call itself, not once
        // the server has answered.
        EXPECT_FALSE(api->acceptLocalPayment) << c.what;
        // The server answers over a real connection, so the loop is pumped until the promise
        // settles instead of merely until it is idle.
        ASSERT_TRUE(testsupport::pumpUntilSettled(loop, p)) << c.what;
        EXPECT_EQ(outcome(p), c.outcome) << c.what;
        EXPECT_TRUE(api->acceptLocalPayment) << c.what;
    }
    // Three attempts but two purchases, because the refused one never got as far as the store.
    EXPECT_EQ(api->purchased, (std::vector<std::string>{"pack_a", "pack_a"}));
    EXPECT_FALSE(api->localDuringPurchase);
    const auto check = server.packChecks().back();
    EXPECT_EQ(check.verb, "GET");
    EXPECT_EQ(check.param("serverId"), "s1");
    EXPECT_EQ(check.param("memberId"), "m1");
    EXPECT_EQ(check.param("packId"), "pack_a");
    // Bought: kept in the store, and the first pack of that id is off sale.
    EXPECT_EQ(idsOf(api->packs()), (std::vector<std::string>{"pack_b", "pack_a"}));
    // The record is written after a delay, which has to pass before the restart or the purchase
    // would be lost.
    loop.advance(LocalData::SAVE_DELAY_MS);
    restart();
    EXPECT_TRUE(LocalData::create(PaymentAPI::PACKS_STORE)->data().get("pack_a").boolOr(false));

    // A check that cannot reach the server passes the failure on, and restores the flag too.
    PaymentAPI::WEB_HOST = "http://127.0.0.1:1";
    make();
    // Starts from false to show that the earlier value comes back; code that simply set true at
    // the end would pass the cases above but fail here.
    api->acceptLocalPayment = false;
    const Promise unreachable = api->purchasePack("s1", "m1", "pack_b");
    ASSERT_TRUE(testsupport::pumpUntilSettled(loop, unreachable));
    EXPECT_TRUE(unreachable.rejected());
    EXPECT_FALSE(api->acceptLocalPayment);
    // The same failure from the other starting value.
    api->acceptLocalPayment = true;
    const Promise again = api->purchasePack("s1", "m1", "pack_b");
    ASSERT_TRUE(testsupport::pumpUntilSettled(loop, again));
    EXPECT_TRUE(again.rejected());
    EXPECT_TRUE(api->acceptLocalPayment);
}

}  // namespace paymenttest
