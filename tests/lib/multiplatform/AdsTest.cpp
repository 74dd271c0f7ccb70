/*
 * Tests ad scheduling in AdsAPI, from the choice of a rule to the outcome of a show, and then the
 * IronSource provider against a fake mediation. Providers are added first; init() then picks a
 * rule from JSON, whose rates weight the providers and whose frequency limits how often ads show.
 * A show goes to one provider, and the test settles its promise by playing the provider's or the
 * mediation's part. Time moves only when a test advances the loop, so limits can be checked to the
 * millisecond. Replacing the locator while the stores stay acts out a new run of the program.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "DeviceFakes.h"
#include "FakeMediation.h"
#include "lib/multiplatform/ads/AdsAPI.h"
#include "lib/multiplatform/ads/services/AdsService.h"
#include "lib/multiplatform/ads/services/AdsServiceIronSource.h"
#include "lib/multiplatform/ads/services/IronSourceInstance.h"

namespace {

using namespace lib;
using servicestest::AdsFixture;
using Lines = std::vector<std::string>;

// One day in milliseconds, 24 * 60 * 60 * 1000, the unit of the loop's clock and of minTime.
constexpr double DAY = 86400000;

// A provider whose loads and shows the test settles.
struct FakeAds : AdsService {
    // name() gives the name without the "AdsService" prefix, so "AdsServiceA" is recorded as "A",
    // the form that className takes in the rates.
    FakeAds(std::string name, Lines* shown) : AdsService("AdsService" + name), shown(shown) {}
    Promise getAd(const std::string&) override { return searchStart(); }
    // Records the provider when it is asked, before any outcome, so the list shows whose turn it
    // was even if the show fails later.
    Promise showAd(const std::string&) override {
        shown->push_back(name());
        return showStart();
    }
    void load(bool available) { searchComplete(available); }
    // The flag becomes the value of the show's promise: true after a click, false after a plain
    // close.
    void close(bool clicked) { showComplete(clicked); }
    void fail() { showFailed("boom"); }
    // Owned by the fixture and shared by both fakes, which keeps the turns of different providers
    // in one sequence.
    Lines* shown;
};

class AdsTest : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        install();
    }
    // A new run with the locator's own ads service and new providers.
    void install() {
        // The restart has to come first, since ads must be taken from the new locator. The new
        // providers are not added here: each test adds those it needs before init().
        restart();
        ads = external->ads();
        a = std::make_shared<FakeAds>("A", &shown);
        b = std::make_shared<FakeAds>("IronSource", &shown);
    }
    // The defaults describe a new account of no known country on build 41; age is in milliseconds.
    // The fixed false leaves ads on, and one test below calls ads->init() itself to pass true.
    void init(const rt::Value& json, const rt::Value& country = nullptr, double build = 41, double age = 0) {
        ads->init(json, 12, 345, false, country, age, "playstore", build);
    }
    // One show of a loaded interstitial, closed at once.
    std::string show(const std::string& placement = "") {
        // Both fakes are loaded because the caller does not know whose turn it is. The loop runs
        // before the close so that the chosen provider has an open show to complete; a refused
        // show simply comes back as its rejection.
        for (const auto& p : {a, b}) p->load(true);
        Promise shownAd = ads->showAd(placement);
        loop.runUntilIdle();
        for (const auto& p : {a, b}) p->close(false);
        return outcome(shownAd);
    }
    // Dereferences the parse result unchecked, so the text must be valid JSON.
    static rt::Value parse(const std::string& json) { return *rt::Value::parseJSON(json); }

    std::shared_ptr<AdsAPI> ads;
    Lines shown;
    std::shared_ptr<FakeAds> a, b;
};

TEST_F(AdsTest, TheRuleIsChosenByDeviceBuildAndCountry) {
    const std::string byCountry =
        R"([{"devices":["playstore"],"frequency":[{"days":0,"minTime":1}]},
            {"devices":["playstore"],"countries":["FR"],"frequency":[{"days":0,"minTime":2}]}])";
    // Where several rules fit, the last one wins: FR fits both rules of byCountry and takes
    // minTime 2, while BR or no country fits only the first and takes 1. Build 41 fails both
    // buildMin 42 and buildMax 40. Rules may come as an array, under "rules", or as one bare
    // object.
    const struct {
        std::string json;
        rt::Value country;
        double build;
        double minTime;  // of the rule taken; -1: none
    } cases[] = {
        {byCountry, "FR", 41, 2},
        {byCountry, nullptr, 41, 1},
        {byCountry, "BR", 41, 1},
        {R"({"rules":[{"frequency":[{"days":0,"minTime":1}]},{"frequency":[{"days":0,"minTime":3}]}]})", "FR",
         41, 3},
        {R"([{"frequency":[{"days":0,"minTime":1}]},{"buildMin":42,"frequency":[{"days":0,"minTime":4}]}])",
         "FR", 41, 1},
        {R"([{"buildMax":40,"frequency":[{"days":0,"minTime":4}]}])", "FR", 41, -1},
        {R"([{"devicesExcluded":["playstore"],"frequency":[{"days":0,"minTime":5}]}])", "FR", 41, -1},
        {R"({"frequency":[{"days":0,"minTime":6}]})", "FR", 41, 6},
    };
    for (const auto& c : cases) {
        // A new run for each case, so that a rule taken earlier cannot pass for the result of this
        // one.
        install();
        init(parse(c.json), c.country, c.build);
        if (c.minTime < 0) {
            EXPECT_FALSE(ads->frequency) << c.json;
        } else {
            ASSERT_TRUE(ads->frequency) << c.json;
            EXPECT_EQ(ads->frequency->front().minTime, c.minTime) << c.json;
        }
    }
}

TEST_F(AdsTest, TheMinimumTimeGrowsShorterWithTheDaysSinceTheFirstPlay) {
    ads->addService(a);
    init(parse(R"({"rates":[{"className":"A","rate":1}],
                   "frequency":[{"days":1,"minTime":600000},{"days":7,"minTime":300000}]})"));
    // The ad is loaded, but no frequency entry covers day 0, as the first starts at day 1.
    EXPECT_EQ(show(), "rejected notReady");
    loop.advance(DAY);
    EXPECT_EQ(show(), "false");
    loop.advance(599999);
    EXPECT_EQ(show(), "rejected notReady");
    // Now 600001 ms have passed since the last show, just over the 600000 of the day 1 entry.
    loop.advance(2);
    EXPECT_EQ(show(), "false");
    // Seven days after the first play the second entry applies: 300001 ms are then enough, and
    // 299999 are not.
    loop.advance(6 * DAY);
    EXPECT_EQ(show(), "false");
    loop.advance(300001);
    EXPECT_EQ(show(), "false");
    loop.advance(299999);
    EXPECT_EQ(show(), "rejected notReady");

    // An account older than the local first play counts from its registration.
    install();
    ads->addService(a);
    init(parse(R"({"rates":[{"className":"A","rate":1}],"frequency":[{"days":7,"minTime":300000}]})"),
         nullptr, 41, 8 * DAY);
    EXPECT_EQ(show(), "false");
}

TEST_F(AdsTest, ProvidersTakeTurnsByWeight) {
    ads->addService(a);
    ads->addService(b);
    init(parse(R"({"rates":[{"className":"A","rate":0.75},{"className":"IronSource","rate":0.25}]})"));
    // With testing set, eight shows can follow one another without moving the clock, so only the
    // weights decide the turns.
    ads->testing = true;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(show(), "false");
    // Each block of four follows the rates: 4 * 0.75 gives A three turns and 4 * 0.25 gives
    // IronSource one.
    EXPECT_EQ(shown, (Lines{"A", "A", "A", "IronSource", "A", "A", "A", "IronSource"}));
}

TEST_F(AdsTest, AMissingProviderLendsItsWeightToItsFallbackInEntryOrder) {
    // Only IronSource is added, so AdMob is the missing provider. When AdMob comes first, the
    // later entry of IronSource leaves its rate at its own 0.5; when AdMob comes second, its 0.5
    // is added and makes 1. Without a fallback the weight of AdMob goes to nobody.
    const struct {
        std::string rates;
        double rate;
        bool forPayer;
    } cases[] = {
        {R"([{"className":"AdMob","rate":0.5,"fallback":"IronSource"},{"className":"IronSource","rate":0.5}])",
         0.5, false},
        {R"([{"className":"IronSource","rate":0.5},{"className":"AdMob","rate":0.5,"fallback":"IronSource"}])",
         1, false},
        {R"([{"className":"IronSource","rate":0.5,"forPayer":true},{"className":"AdMob","rate":0.5}])", 0.5,
         true},
    };
    for (const auto& c : cases) {
        install();
        ads->addService(b);
        init(rt::Value::object({{"rates", parse(c.rates)}}));
        EXPECT_EQ(b->rate, c.rate) << c.rates;
        EXPECT_EQ(b->forPayer, c.forPayer) << c.rates;
    }

    // Without rates, or without any rule, the providers split evenly and serve payers.
    for (const rt::Value& json : {parse(R"({"frequency":[]})"), parse(R"([{"buildMin":99}])")}) {
        install();
        ads->addService(a);
        ads->addService(b);
        init(json);
        EXPECT_EQ(a->rate, 0.5);
        EXPECT_TRUE(b->forPayer && a->forPayer);
    }
}

TEST_F(AdsTest, ShowOutcomesAndTheirEvents) {
    ads->addService(a);
    init(parse(R"({"rates":[{"className":"A","rate":1}]})"));
    loop.advance(10);

    a->load(true);
    const double asked = loop.wallTime();
    Promise clicked = ads->showAd("level");
    loop.advance(500);
    a->close(true);
    EXPECT_EQ(outcome(clicked), "true");
    // The date is the moment the show was asked for, not the close 500 ms later.
    EXPECT_EQ(ads->date(), asked);
    // events() empties the recorder, so each step compares only its own events. The placement is
    // appended to the name, and an empty one adds no suffix.
    EXPECT_EQ(events(), (Lines{"ads/show_level", "ads/show_clicked_level"}));

    loop.advance(10);
    EXPECT_EQ(show(), "false");
    EXPECT_EQ(events(), (Lines{"ads/show", "ads/show_hidden"}));

    loop.advance(10);
    const double before = ads->date();
    a->load(true);
    Promise failed = ads->showAd("episode");
    loop.runUntilIdle();
    a->fail();
    EXPECT_EQ(outcome(failed), "false");
    // A failed show does not count: the date stays that of the last completed one, and the caller
    // gets false instead of a rejection.
    EXPECT_EQ(ads->date(), before);
    EXPECT_EQ(events(), (Lines{"ads/show_episode", "ads/show_error_episode"}));

    loop.advance(10);
    EXPECT_EQ(outcome(ads->showAd()), "rejected notReady");  // nothing loaded
    ads->testing = true;
    // testing does not replace a loaded ad.
    EXPECT_EQ(outcome(ads->showAd()), "rejected notReady");
}

TEST_F(AdsTest, WithoutAdsOrAnEligibleProviderNothingLoadsOrShows) {
    EXPECT_EQ(outcome(ads->getAd()), "false");
    EXPECT_EQ(outcome(ads->showAd()), "rejected notFound");

    ads->addService(a);
    // The true turns ads off, so even a provider with rate 1 is not found.
    ads->init(parse(R"({"rates":[{"className":"A","rate":1}]})"), 12, 345, true, nullptr, 0, "playstore", 41);
    EXPECT_EQ(outcome(ads->getAd()), "false");
    EXPECT_EQ(outcome(ads->showAd()), "rejected notFound");

    install();
    ads->addService(a);
    init(parse(R"({"enabled":false,"rules":[]})"));
    EXPECT_EQ(outcome(ads->getAd()), "false");
    // A rule set with enabled false is refused as cancelled, which tells it apart from having no
    // eligible provider.
    EXPECT_EQ(outcome(ads->showAd()), "rejected cancelled");
    EXPECT_TRUE(events().empty());
}

TEST_F(AdsTest, ARunThatDiedOnALoadIsReportedAndHoldsAdsBack) {
    ads->addService(a);
    init(parse(R"({"rates":[{"className":"A","rate":1}]})"));
    // Left unsettled on purpose: the pending load leaves a marker in the store, which the next run
    // finds and takes for a crash.
    Promise loading = ads->getAd("unknown");
    EXPECT_EQ(outcome(loading), "pending");

    install();
    ads->addService(a);
    init(parse(R"({"rates":[{"className":"A","rate":1}]})"));
    loop.advance(AdsAPI::CRASH_REPORT_DELAY_MS - 1);
    EXPECT_TRUE(events().empty());
    loop.advance(1);
    EXPECT_EQ(events(), (Lines{"ads/req_crash_unknown"}));
    // Together with the delay already spent, this lands exactly on CRASH_COOLDOWN_MS, where shows
    // are still refused; one millisecond more lets them through.
    loop.advance(AdsAPI::CRASH_COOLDOWN_MS - AdsAPI::CRASH_REPORT_DELAY_MS);
    EXPECT_EQ(show(), "rejected notReady");
    loop.advance(1);
    EXPECT_EQ(show(), "false");

    // A load that settles leaves no marker behind.
    Promise loaded = ads->getAd();
    a->load(true);
    EXPECT_EQ(outcome(loaded), "true");
    install();
    // The report would come only after this delay, so an earlier check would prove nothing.
    loop.advance(AdsAPI::CRASH_REPORT_DELAY_MS);
    EXPECT_TRUE(events().empty());
}

using servicestest::FakeMediation;

class MediatedAdsTest : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        // The started mediation is kept outside the single handle, so it would carry over from one
        // test to the next without this reset.
        IronSourceInstance::resetForTests();
    }
    std::shared_ptr<FakeMediation> mediation = std::make_shared<FakeMediation>();
    std::shared_ptr<devicetest::FakeApplication> application =
        std::make_shared<devicetest::FakeApplication>();
    // Members are built in the order of declaration, so the mediation and the application must
    // stand above the handle, and the handle above the provider.
    std::shared_ptr<IronSourceInstance> handle =
        std::make_shared<IronSourceInstance>(mediation, application, "1a2b3c4d");
    std::shared_ptr<AdsServiceIronSource> provider = std::make_shared<AdsServiceIronSource>(handle);
};

TEST_F(MediatedAdsTest, TheMediationStartsOnceWithTheUserAndNeverLogsTheKey) {
    provider->setUserId("12-345");
    provider->setUserId("12-345");
    // A second handle gets the mediation already running; the call list below still holds a single
    // init.
    IronSourceInstance again(mediation, application, "1a2b3c4d");
    EXPECT_EQ(again.instance(), mediation);
    application->deactivate.dispatch();
    application->activate.dispatch();
    // The repeated user id is passed on once, and ahead of init. Deactivating the application
    // pauses the mediation and activating it resumes it.
    EXPECT_EQ(mediation->calls,
              (Lines{"user 12-345", "init 1a2b3c4d interstitial,rewardedvideo", "validate", "pause", "resume"}));
    EXPECT_FALSE(logged("1a2b3c4d"));
    EXPECT_EQ(provider->name(), "IronSource");
}

TEST_F(MediatedAdsTest, LoadsWaitTogetherForTheNextAnswer) {
    Promise first = provider->getAd("");
    Promise second = provider->getAd("level");
    EXPECT_EQ(outcome(first), "pending");
    // One ready event settles both waiting promises.
    mediation->interstitialReady.dispatch();
    EXPECT_EQ(outcome(first), "true");
    EXPECT_EQ(outcome(second), "true");
    EXPECT_TRUE(provider->isPreloaded());
    EXPECT_EQ(outcome(provider->getAd("")), "true");
    // Three requests have been made but only two loads, since a ready interstitial answers without
    // a new one.
    EXPECT_EQ(std::count(mediation->calls.begin(), mediation->calls.end(), "load"), 2);

    // Cleared by hand so that the next request has to wait for the mediation again.
    provider->ready = false;
    Promise failed = provider->getAd("");
    mediation->interstitialLoadFailed.dispatch(R"({"error_code":509,"error_description":"no fill"})");
    // A failed load resolves to false instead of rejecting; the reason goes to the log.
    EXPECT_EQ(outcome(failed), "false");
    EXPECT_TRUE(logged("no fill"));
    // A ready interstitial answers at once, even after a failed load.
    provider->ready = true;
    EXPECT_EQ(outcome(provider->getAd("")), "true");
}

TEST_F(MediatedAdsTest, AShowEndsOnClickCloseOrFailure) {
    EXPECT_EQ(outcome(provider->showAd("")), "rejected notReady");
    const struct {
        std::function<void()> event;
        std::string outcome;
    } cases[] = {
        {[&] { mediation->interstitialClicked.dispatch(); }, "true"},
        {[&] { mediation->interstitialClosed.dispatch(); }, "false"},
        {[&] { mediation->interstitialShowFailed.dispatch("not json"); },
         R"(rejected {"error_code":null,"error_description":"not json"})"},
    };
    for (const auto& c : cases) {
        // Starting a show uses up the ready interstitial at once, before it opens or closes, so
        // each case has to set it again.
        provider->ready = true;
        Promise shown = provider->showAd("");
        EXPECT_FALSE(provider->ready);
        mediation->interstitialOpened.dispatch();
        EXPECT_EQ(outcome(shown), "pending");
        c.event();
        // An error text that is not JSON is wrapped as the description with a null code, so the
        // rejection keeps the same shape.
        EXPECT_EQ(outcome(shown), c.outcome);
    }
    // The empty placement reaches the mediation as DefaultInterstitial.
    EXPECT_EQ(mediation->calls.back(), "show DefaultInterstitial");
    EXPECT_TRUE(logged("event.data parse error"));
}

}  // namespace
