/*
 * Exercises the locator that keeps one service per slot and gives each a way back to itself
 * through external(). The tests cover the defaults it fills in, what a replacement does to the old
 * and the new occupant, the order of disposal, and the path of an event from a service through the
 * locator to the analytics slot. Disposals are recorded in lists that the test owns. Those lists
 * are declared before the locator, so they are still there when it is destroyed.
 */
#include "lib/multiplatform/ExternalAPI.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "lib/multiplatform/CoreMobileIntializer.h"
#include "lib/multiplatform/ads/AdsAPI.h"
#include "lib/multiplatform/analytics/AnalyticsAPI.h"
#include "lib/multiplatform/apple/AppleSignInAPI.h"
#include "lib/multiplatform/banners/BannersAPI.h"
#include "lib/multiplatform/config/ConfigAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/errors/ErrorAPI.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/multiplatform/gamecenter/GameCenterAPI.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "lib/multiplatform/offerwall/OfferWallAPI.h"
#include "lib/multiplatform/payment/PaymentAPI.h"
#include "lib/multiplatform/privacy/PrivacyAPI.h"
#include "lib/multiplatform/push/PushAPI.h"
#include "lib/multiplatform/rating/RatingAPI.h"
#include "lib/multiplatform/share/ShareAPI.h"
#include "lib/multiplatform/twitter/TwitterAPI.h"
#include "lib/multiplatform/videos/VideosAPI.h"

namespace {

using namespace lib;
using servicestest::ServicesFixture;

class ExternalAPITest : public ServicesFixture {};

// A service of slot type T that writes its name into a shared list when disposed.
template <class T>
struct Recorded : T {
    template <class... A>
    Recorded(std::vector<std::string>* order, std::string name, A&&... args)
        : T(std::forward<A>(args)...), order(order), name(std::move(name)) {}
    // The name goes into the list before the base class does its own disposal, so the list shows
    // the order in which disposals begin. The base call must stay, or the service would not be
    // disposed as it normally is.
    void dispose() override {
        order->push_back(name);
        T::dispose();
    }
    std::vector<std::string>* order;
    std::string name;
};

// Counts the deactivations an ads or videos service hears.
template <class T>
struct Clearing : T {
    int cleared = 0;
    // Replaces the base behaviour completely, so a deactivation leaves no other trace than the
    // count.
    void securityClear() override { ++cleared; }
};

// The occupant of every slot, by slot name.
std::vector<std::pair<std::string, ExternalBaseAPI*>> slots(const ExternalAPI& e) {
    // Borrowed pointers, good while the slots keep their services. A new slot has to be added
    // here, or the default and disposal tests will pass it by.
    return {{"device", e.device().get()},     {"network", e.network().get()},
            {"payment", e.payment().get()},   {"push", e.push().get()},
            {"config", e.config().get()},     {"analytics", e.analytics().get()},
            {"ads", e.ads().get()},           {"banners", e.banners().get()},
            {"offerwall", e.offerwall().get()}, {"videos", e.videos().get()},
            {"appleSignIn", e.appleSignIn().get()}, {"facebook", e.facebook().get()},
            {"twitter", e.twitter().get()},   {"gamecenter", e.gamecenter().get()},
            {"rating", e.rating().get()},     {"privacy", e.privacy().get()},
            {"share", e.share().get()},       {"error", e.error().get()}};
}

TEST_F(ExternalAPITest, ABareLocatorAnswersEverySlotWithLinkedDefaults) {
    ExternalAPI external(nullptr);
    // These three have no default service, so callers must expect null there; the other slots
    // answer with a service already linked to this locator.
    const std::vector<std::string> empty = {"config", "banners", "rating"};
    for (const auto& [name, service] : slots(external)) {
        bool shouldBeEmpty = std::find(empty.begin(), empty.end(), name) != empty.end();
        if (shouldBeEmpty) {
            EXPECT_EQ(service, nullptr) << name;
        } else {
            ASSERT_NE(service, nullptr) << name;
            EXPECT_EQ(service->external(), &external) << name;
        }
    }
    EXPECT_FALSE(external.device()->type.has_value());
    EXPECT_FALSE(external.device()->subType.has_value());
    EXPECT_FALSE(external.network()->isConnected());
    EXPECT_FALSE(external.network()->isConnectedWifi());
    EXPECT_FALSE(external.offerwall()->isAvailable());
    EXPECT_FALSE(external.appleSignIn()->isAvailable());
    EXPECT_FALSE(external.gamecenter()->isAvailable());
    EXPECT_FALSE(external.error()->getPendingException().has_value());
}

TEST_F(ExternalAPITest, ReplacingTheDeviceDisposesItOnceAndMovesTheDeactivationListeners) {
    std::vector<std::string> disposed;
    ExternalAPI external(nullptr);
    auto ads = std::make_shared<Clearing<AdsAPI>>();
    auto videos = std::make_shared<Clearing<VideosAPI>>();
    // Ads and videos go in before the device, so setDevice has to connect services that are
    // already there.
    external.setAds(ads);
    external.setVideos(videos);

    auto first = std::make_shared<Recorded<DeviceAPI>>(&disposed, "first", nullptr, "linux");
    external.setDevice(first);
    first->signalDeactivated.dispatch();
    EXPECT_EQ(ads->cleared, 1);
    EXPECT_EQ(videos->cleared, 1);

    auto second = std::make_shared<Recorded<DeviceAPI>>(&disposed, "second", nullptr, "linux");
    external.setDevice(second);
    EXPECT_EQ(disposed, std::vector<std::string>{"first"});
    EXPECT_EQ(first->external(), nullptr);
    EXPECT_EQ(second->external(), &external);
    EXPECT_EQ(first->signalDeactivated.numListeners(), 0u);
    // Exactly two: one for ads and one for videos, moved over from the first device, which is left
    // with none.
    EXPECT_EQ(second->signalDeactivated.numListeners(), 2u);

    second->signalDeactivated.dispatch();
    EXPECT_EQ(ads->cleared, 2);
    EXPECT_EQ(videos->cleared, 2);

    // Putting the installed device in again neither disposes it nor doubles the listeners.
    external.setDevice(second);
    second->signalDeactivated.dispatch();
    EXPECT_EQ(disposed, std::vector<std::string>{"first"});
    // One dispatch after the second, so 3; listeners added twice would have made it 4.
    EXPECT_EQ(ads->cleared, 3);

    external.dispose();
    EXPECT_EQ(disposed, (std::vector<std::string>{"first", "second"}));
}

// Unlike the device slot, a network replaced here is neither disposed nor unlinked: the old
// service still points to the locator, and ending it is left to whoever holds it.
TEST_F(ExternalAPITest, OtherSlotsLinkTheNewServiceAndLeaveTheOldOneAlone) {
    std::vector<std::string> disposed;
    ExternalAPI external(nullptr);
    auto old = std::make_shared<Recorded<NetworkAPI>>(&disposed, "old");
    external.setNetwork(old);
    auto next = std::make_shared<Recorded<NetworkAPI>>(&disposed, "next");
    external.setNetwork(next);
    EXPECT_TRUE(disposed.empty());
    EXPECT_EQ(old->external(), &external);
    EXPECT_EQ(next->external(), &external);
    EXPECT_EQ(external.network(), next);

    // Null is accepted and empties the slot; it does not bring the default back.
    external.setNetwork(nullptr);
    EXPECT_EQ(external.network(), nullptr);
    EXPECT_TRUE(disposed.empty());
}

TEST_F(ExternalAPITest, DisposeGoesInItsOrderOnceAndSparesGameCentreShareAndError) {
    std::vector<std::string> order;
    ExternalAPI external(nullptr);
    external.setDevice(std::make_shared<Recorded<DeviceAPI>>(&order, "device", nullptr));
    order.clear();
    external.setNetwork(std::make_shared<Recorded<NetworkAPI>>(&order, "network"));
    external.setPayment(std::make_shared<Recorded<PaymentAPI>>(&order, "payment"));
    external.setPush(std::make_shared<Recorded<PushAPI>>(&order, "push"));
    external.setConfig(std::make_shared<Recorded<ConfigAPI>>(&order, "config"));
    external.setAnalytics(std::make_shared<Recorded<AnalyticsAPI>>(&order, "analytics"));
    external.setAds(std::make_shared<Recorded<AdsAPI>>(&order, "ads"));
    external.setBanners(std::make_shared<Recorded<BannersAPI>>(&order, "banners"));
    external.setOfferwall(std::make_shared<Recorded<OfferWallAPI>>(&order, "offerwall"));
    external.setVideos(std::make_shared<Recorded<VideosAPI>>(&order, "videos"));
    external.setAppleSignIn(std::make_shared<Recorded<AppleSignInAPI>>(&order, "appleSignIn"));
    external.setFacebook(std::make_shared<Recorded<FacebookAPI>>(&order, "facebook"));
    external.setTwitter(std::make_shared<Recorded<TwitterAPI>>(&order, "twitter"));
    external.setGamecenter(std::make_shared<Recorded<GameCenterAPI>>(&order, "gamecenter"));
    external.setRating(std::make_shared<Recorded<RatingAPI>>(&order, "rating"));
    external.setPrivacy(std::make_shared<Recorded<PrivacyAPI>>(&order, "privacy"));
    external.setShare(std::make_shared<Recorded<ShareAPI>>(&order, "share"));
    external.setError(std::make_shared<Recorded<ErrorAPI>>(&order, "error"));

    external.dispose();
    // The order is fixed and differs from that of installation: payment, appleSignIn and facebook
    // go ahead of network, and config is last. Of the 18 slots 15 appear; gamecenter, share and
    // error are left out.
    const std::vector<std::string> expected = {"payment", "appleSignIn", "facebook", "network",  "push",
                                               "device",  "analytics",   "ads",      "banners",  "offerwall",
                                               "videos",  "twitter",     "rating",   "privacy",  "config"};
    EXPECT_EQ(order, expected);
    for (const auto& [name, service] : slots(external)) {
        // Disposal does not empty the slots. A late caller still gets an object, but a disposed
        // one has lost its link to the locator, while the three spared ones keep it.
        ASSERT_NE(service, nullptr) << name << " keeps its service";
        bool spared = name == "gamecenter" || name == "share" || name == "error";
        EXPECT_EQ(service->external(), spared ? &external : nullptr) << name;
    }

    external.dispose();
    EXPECT_EQ(order.size(), expected.size());
}

TEST_F(ExternalAPITest, DisposeSkipsEmptySlots) {
    std::vector<std::string> order;
    ExternalAPI external(nullptr);
    // Payment is first in the disposal order and config last, so an empty slot at the start must
    // not keep the rest from being reached.
    external.setPayment(nullptr);
    external.setConfig(std::make_shared<Recorded<ConfigAPI>>(&order, "config"));
    external.dispose();
    EXPECT_EQ(order, std::vector<std::string>{"config"});
}

TEST_F(ExternalAPITest, ALocatorGoneLeavesNoBackReference) {
    std::shared_ptr<ErrorAPI> error;
    {
        ExternalAPI external(nullptr);
        // The error service is one that dispose() leaves linked, and here the pointer outlives the
        // locator. The link therefore has to be cleared when the locator is destroyed, or
        // external() would point to an object that is gone.
        error = external.error();
    }
    EXPECT_EQ(error->external(), nullptr);
}

// An analytics service that keeps what reaches it, or throws.
struct Analytics : AnalyticsAPI {
    std::vector<std::string> events;
    bool fail = false;
    void event(const std::string& category, const std::string& name, const rt::Value& data) override {
        if (fail) throw std::runtime_error("provider down");
        events.push_back(category + "/" + name + "/" + data.toJSON());
    }
};

TEST_F(ExternalAPITest, EventReachesTheAnalyticsSlot) {
    ExternalAPI external(nullptr);
    auto analytics = std::make_shared<Analytics>();
    external.setAnalytics(analytics);
    external.ads()->event("ads", "show", rt::Value::object({{"placement", "level"}}));
    // No data is given, so the event arrives with a null value and is written as "net/up/null".
    external.network()->event("net", "up");
    EXPECT_EQ(analytics->events, (std::vector<std::string>{R"(ads/show/{"placement":"level"})", "net/up/null"}));
    EXPECT_TRUE(linesWith("ERROR").empty());
}

TEST_F(ExternalAPITest, EventFailuresAreLoggedOnceAndStopThere) {
    struct Case {
        const char* what;
        std::function<void(ExternalAPI&)> arrange;
    };
    const Case cases[] = {
        {"empty analytics slot", [](ExternalAPI& e) { e.setAnalytics(nullptr); }},
        {"throwing analytics",
         [](ExternalAPI& e) {
             auto a = std::make_shared<Analytics>();
             a->fail = true;
             e.setAnalytics(a);
         }},
    };
    for (const auto& c : cases) {
        // Cleared in each round, so that the single error counted below belongs to this case.
        lines.clear();
        ExternalAPI external(nullptr);
        c.arrange(external);
        // The caller must not notice a failed event: the empty slot and the throwing service both
        // end in one log line, with the data 3 written into it.
        EXPECT_NO_THROW(external.payment()->event("shop", "open", 3)) << c.what;
        auto errors = linesWith("ERROR");
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find("event: shop open 3 failed"), std::string::npos) << errors[0];
    }

    lines.clear();
    // A service that was not put into a locator has no way to analytics, and ends the same way,
    // with the missing data logged as null.
    PaymentAPI unlinked;
    EXPECT_NO_THROW(unlinked.event("shop", "open"));
    EXPECT_EQ(linesWith("event: shop open null failed").size(), 1u);
}

TEST_F(ExternalAPITest, TheNativeCoreIsInitialisedOnce) {
    // The created state is static and outlives a test, so it is reset here and again at the end;
    // otherwise an earlier create() could make created() true from the start.
    CoreMobileIntializer::resetForTests();
    int calls = 0;
    // Refers to a local of this test, so the hook must not be called after the test returns.
    CoreMobileIntializer::initializeCore = [&calls] { ++calls; };
    EXPECT_FALSE(CoreMobileIntializer::created());
    CoreMobileIntializer::create();
    CoreMobileIntializer::create();
    EXPECT_TRUE(CoreMobileIntializer::created());
    EXPECT_EQ(calls, 1);
    CoreMobileIntializer::resetForTests();
}

}  // namespace
