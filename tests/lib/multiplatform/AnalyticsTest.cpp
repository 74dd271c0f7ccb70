/*
 * Checks the analytics service from the calls a game makes down to what each provider sends. The
 * recording tests build the service over scripted providers and compare the lines they write,
 * while the others put fakes under the real providers or read the log file they leave. Visit,
 * login and purchase history lives in a local store that outlasts the service object, so a restart
 * is played by letting the delayed save run and building a new service. Time moves only when a
 * test advances the fixture's loop, which also decides when delayed hits leave.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/analytics/AnalyticsAPI.h"
#include "lib/multiplatform/analytics/services/AnalyticsService.h"
#include "lib/multiplatform/analytics/services/AnalyticsServiceAdjustIO.h"
#include "lib/multiplatform/analytics/services/AnalyticsServiceFacebook.h"
#include "lib/multiplatform/analytics/services/AnalyticsServiceGoogleMobile.h"
#include "lib/multiplatform/analytics/services/AnalyticsServiceLocal.h"
#include "lib/multiplatform/analytics/services/AnalyticsServiceVantorel.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/device/id/DeviceIDProvider.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/utils/LocalData.h"

namespace {

using namespace lib;
using servicestest::ServicesFixture;

// Writes "<who> <category>/<name> <data>" for every event it receives into a shared list.
struct Recorder : AnalyticsService {
    // The list is borrowed: it belongs to the fixture and has to outlive each service that holds a
    // recorder.
    Recorder(std::vector<std::string>* out, std::string who) : out(out), who(std::move(who)) {}
    void trackEvent(const std::string& category, const std::string& name, const rt::Value& data) override {
        // Null data adds nothing, not even a space, so an event without data reads "A
        // launch/launch" and one with data "A time/loadHome {"time":1234}".
        out->push_back(who + " " + category + "/" + name + (data.isNullish() ? "" : " " + data.toJSON()));
    }
    std::vector<std::string>* out;
    std::string who;
};

class AnalyticsTest : public ServicesFixture {
public:
    std::vector<std::string> reports;

    // A new run: the service reads its store again.
    std::shared_ptr<AnalyticsAPI> start() {
        // The previous run's counters may still be waiting for their delayed save. Advancing first
        // gets them written before the new service is built; otherwise a second run could look
        // like a first launch.
        loop.advance(LocalData::SAVE_DELAY_MS);
        auto api = std::make_shared<AnalyticsAPI>();
        // Two recorders in a fixed order show that an event reaches every provider, and that it
        // reaches both before the next event starts.
        api->addService(std::make_shared<Recorder>(&reports, "A"));
        api->addService(std::make_shared<Recorder>(&reports, "B"));
        return api;
    }
    // Empties the list as it returns it, so each expectation sees only the events since the last
    // take().
    std::vector<std::string> take() { return std::exchange(reports, {}); }
};

using Lines = std::vector<std::string>;

// Three runs share one store. The first gives install and Registration, the second turns its first
// login into the NAU conversion, and the third logs in without a conversion and gives NAPU for the
// first purchase that counts. The steps build on each other, so moving or removing one changes
// what the later ones expect.
TEST_F(AnalyticsTest, InstallAndConversionsFollowTheCountersAcrossRestarts) {
    auto api = start();
    EXPECT_TRUE(api->isFirstLaunch());
    api->launch(41);
    EXPECT_EQ(take(),
              (Lines{"A launch/launch", "B launch/launch", "A install/install", "B install/install"}));
    // launch() keeps the build number as a parameter on each provider; it is not part of the
    // launch event, which carries no data.
    EXPECT_EQ(api->services()[0]->params().get("build").toString(), "41");
    api->login(12, 345, "dev");
    EXPECT_EQ(take(), (Lines{"A login/login", "B login/login", "A conversion/Registration",
                             "B conversion/Registration"}));
    // An empty or null value in either of the first two arguments makes login() report nothing at
    // all, neither the login nor a conversion.
    api->login("", 345);
    api->login(12, nullptr);
    EXPECT_TRUE(take().empty());

    api = start();
    EXPECT_FALSE(api->isFirstLaunch());
    api->launch(41);
    EXPECT_EQ(take(), (Lines{"A launch/launch", "B launch/launch"}));
    api->login(12, 345);
    EXPECT_EQ(take(), (Lines{"A login/login", "B login/login", "A conversion/NAU", "B conversion/NAU"}));
    // With false as the last argument the revenue is reported but does not count as a first
    // purchase, which is why NAPU is still open for the next run.
    api->revenue("bucks", 199, nullptr, false);
    EXPECT_EQ(take(), (Lines{"A revenue/bucks {\"cents\":199}", "B revenue/bucks {\"cents\":199}"}));

    api = start();
    api->login(12, 345);
    EXPECT_EQ(take(), (Lines{"A login/login", "B login/login"}));
    api->revenue("bucks", 199);
    EXPECT_EQ(take(), (Lines{"A revenue/bucks {\"cents\":199}", "B revenue/bucks {\"cents\":199}",
                             "A conversion/NAPU", "B conversion/NAPU"}));
    // NAPU was given by the purchase before, so this one leaves only the two revenue lines, one
    // for each provider.
    api->revenue("bucks", 99);
    EXPECT_EQ(take().size(), 2u);
}

// Only the visit count is put in the store, under the name the service reads. That alone must
// suppress the install: launch is reported without it.
TEST_F(AnalyticsTest, AStoreWithVisitsIsNoFirstLaunch) {
    auto store = LocalData::create("AnalyticsAPI");
    store->data().set("visits", 7);
    store->save(false);
    store.reset();
    auto api = start();
    EXPECT_FALSE(api->isFirstLaunch());
    api->launch(41);
    EXPECT_EQ(take(), (Lines{"A launch/launch", "B launch/launch"}));
}

TEST_F(AnalyticsTest, TypedReportsMapOntoEvents) {
    auto api = start();
    const rt::Value payment =
        rt::Value::object({{"amount", 50}, {"rawData", rt::Value::object({{"signature", "s"}})}});
    // Each case pairs one typed call with the event text expected from both recorders. The lambdas
    // capture by reference, so they are run while api and payment are still in scope.
    const struct {
        std::function<void()> report;
        std::string event;
    } cases[] = {
        {[&] { api->page("addBucks"); }, "page/addBucks"},
        {[&] { api->click("play"); }, "click/play"},
        {[&] { api->time("loadHome", 1234); }, "time/loadHome {\"time\":1234}"},
        {[&] { api->error("io", false); }, "error/io"},
        {[&] { api->error("crash", true); }, "error_fatal/crash"},
        {[&] { api->event("episodes", "unlocked_3", 1); }, "episodes/unlocked_3 1"},
        // The store's order data and signature never leave with the revenue.
        {[&] { api->revenue("bucks", 199, payment, false); }, "revenue/bucks {\"cents\":199,\"amount\":50}"},
    };
    for (const auto& c : cases) {
        c.report();
        EXPECT_EQ(take(), (Lines{"A " + c.event, "B " + c.event}));
    }
    // The order data has to be left out of what is sent, not removed from the value the caller
    // passed in and may still need.
    EXPECT_TRUE(payment.has("rawData"));
}

TEST_F(AnalyticsTest, TheSocialProviderPassesOnlyTheInstallToTheSocialNetwork) {
    struct Social : FacebookAPI {
        void trackInstall() override { ++installs; }
        int installs = 0;
    };
    // The same fake serves both runs, so its count adds up across them.
    const auto social = std::make_shared<Social>();
    // Each pass builds a new service over the same stored counters. The first launch raises
    // installs to 1; the second is no first launch, so the count has to stay at 1 although login
    // and revenue are reported again.
    for (int run = 0; run < 2; ++run) {
        loop.advance(LocalData::SAVE_DELAY_MS);
        ExternalAPI external(nullptr);
        external.setFacebook(social);
        external.analytics()->addService(std::make_shared<AnalyticsServiceFacebook>());
        external.analytics()->launch(41);
        external.analytics()->login(12, 345);
        external.analytics()->revenue("bucks", 199);
        EXPECT_EQ(social->installs, 1) << "run " << run;
    }
    // Without a locator the install goes nowhere.
    AnalyticsServiceFacebook().trackInstall();
}

// dispose() works in two rounds: every provider is stopped before the first one is disposed. A
// throws in the second round, and B must still get its turn, so the failure has to be caught for
// each provider and logged.
TEST_F(AnalyticsTest, DisposeStopsAndDisposesEveryProviderDespiteAFailingOne) {
    struct Provider : AnalyticsService {
        Provider(Lines* out, std::string who, bool fails) : out(out), who(std::move(who)), fails(fails) {}
        void stop() override { out->push_back(who + " stop"); }
        void dispose() override {
            // The line is written before the throw, so the failing provider's call is recorded
            // too.
            out->push_back(who + " dispose");
            if (fails) throw std::runtime_error("stuck");
        }
        Lines* out;
        std::string who;
        bool fails;
    };
    AnalyticsAPI api;
    api.addService(std::make_shared<Provider>(&reports, "A", true));
    api.addService(std::make_shared<Provider>(&reports, "B", false));
    api.dispose();
    EXPECT_EQ(take(), (Lines{"A stop", "B stop", "A dispose", "B dispose"}));
    EXPECT_TRUE(logged("dispose: couldn't dispose service"));
}

// Records what the attribution extension is asked.
struct FakeAttribution : rt::AttributionTracker {
    void start(const Config& c) override {
        // Throws before the configuration is kept, so a failed start leaves config at its
        // defaults.
        if (failStart) throw std::runtime_error("no sdk");
        config = c;
    }
    void addSessionCallbackParameter(const std::string& name, const std::string& value) override {
        params.push_back(name + "=" + value);
    }
    void trackEvent(const Event& e) override {
        // An event without revenue is recorded as its token alone; with revenue it reads "rb0001
        // 1.99 EUR".
        events.push_back(e.token +
                         (e.revenue ? " " + rt::numberToString(*e.revenue) + " " + e.currency : ""));
    }
    bool failStart = false;
    Config config;
    Lines params, events;
};

// A token is looked up by category and name joined with an underscore: a fatal crash becomes
// error_fatal_crash and gives ef0002. An empty name leaves the category alone as the key, so
// error_fatal gives ef0001. An event whose key is not in the table is dropped without a trace in
// the extension.
TEST_F(AnalyticsTest, TheAttributionServiceGetsOnlyTheKeysOfItsTable) {
    auto sdk = std::make_shared<FakeAttribution>();
    const rt::Value tokens = rt::Value::object({{"install_install", "in0001"},
                                                {"revenue_bucks", "rb0001"},
                                                {"conversion_NAPU", "np0001"},
                                                {"episodes_unlocked_3", "ep0003"},
                                                {"error_fatal", "ef0001"},
                                                {"error_fatal_crash", "ef0002"}});
    auto provider = std::make_shared<AnalyticsServiceAdjustIO>(sdk, "abcdefabcdef", tokens);
    // The extension is started by the provider's constructor, so the configuration is there before
    // the first event.
    EXPECT_EQ(sdk->config.appToken, "abcdefabcdef");
    EXPECT_EQ(sdk->config.environment, "production");
    AnalyticsAPI api;
    api.addService(provider);

    // The cases share one service and run in order. launch comes first so that it counts as the
    // install; its own launch event has no key in the table. The purchase of 199 cents is sent as
    // 1.99 EUR and, as the first one, also brings the NAPU token. The last purchase sends nothing,
    // since revenue_gems has no token and NAPU is used up.
    const struct {
        std::function<void()> report;
        Lines sent;
    } cases[] = {
        {[&] { api.launch(41); }, {"in0001"}},
        {[&] { api.event("episodes", "unlocked_3"); }, {"ep0003"}},
        {[&] { api.event("episodes", "unlocked_6"); }, {}},
        {[&] { api.event("error_fatal", ""); }, {"ef0001"}},
        {[&] { api.error("crash", true); }, {"ef0002"}},
        {[&] { api.error("crash", false); }, {}},
        {[&] { api.page("addBucks"); }, {}},
        {[&] { api.revenue("bucks", 199); }, {"rb0001 1.99 EUR", "np0001"}},
        {[&] { api.revenue("gems", 199); }, {}},
    };
    for (const auto& c : cases) {
        sdk->events.clear();
        c.report();
        EXPECT_EQ(sdk->events, c.sent);
    }
    // The build number reaches the extension as a session parameter, added once and outside the
    // events.
    EXPECT_EQ(sdk->params, (Lines{"build=41"}));
}

TEST_F(AnalyticsTest, AnAttributionServiceThatFailsToStartStaysInstalled) {
    auto sdk = std::make_shared<FakeAttribution>();
    sdk->failStart = true;
    // The constructor has to catch and log the failing start. Letting it escape would keep the
    // provider from being created, and one broken extension would then disturb the rest of
    // analytics.
    AnalyticsServiceAdjustIO provider(sdk, "abcdefabcdef", nullptr);
    EXPECT_TRUE(logged("initialize failed"));
    EXPECT_NO_THROW(provider.trackEvent("install", "install"));
    EXPECT_TRUE(sdk->events.empty());
}

struct FakeTracker : rt::WebAnalyticsTracker {
    void sendEvent(const EventHit& h) override {
        // A dash stands for an absent action or label, which keeps a missing value apart from an
        // empty string.
        hits->push_back("event " + h.category + "|" + h.action.value_or("-") + "|" + h.label.value_or("-"));
    }
    void setScreenName(const std::string& name) override { screen = name; }
    // Uses the name set last, so the hit shows whether the provider named the screen before it
    // sent the view.
    void sendScreenView() override { hits->push_back("screen " + screen); }
    // Points into the FakeWebAnalytics that made the tracker, which has to outlive it.
    Lines* hits;
    std::string screen;
};

struct FakeWebAnalytics : rt::WebAnalytics {
    bool isSupported() const override { return supported; }
    std::shared_ptr<rt::WebAnalyticsTracker> tracker(const std::string& id) override {
        property = id;
        auto t = std::make_shared<FakeTracker>();
        t->hits = &hits;
        return t;
    }
    bool supported = true;
    std::string property;
    Lines hits;
};

// A page gives two hits: the screen view at once and the event only after HIT_DELAY_MS. Stepping
// to one millisecond before the delay and then over it pins the exact moment.
TEST_F(AnalyticsTest, WebAnalyticsHitsLeaveLaterAndPagesAlsoAsScreenViews) {
    auto web = std::make_shared<FakeWebAnalytics>();
    AnalyticsServiceGoogleMobile provider(web, "UA-1");
    EXPECT_EQ(web->property, "UA-1");
    provider.trackPage("addBucks");
    EXPECT_EQ(web->hits, (Lines{"screen addBucks"}));
    loop.advance(AnalyticsServiceGoogleMobile::HIT_DELAY_MS - 1);
    EXPECT_EQ(web->hits.size(), 1u);
    loop.advance(1);
    EXPECT_EQ(web->hits, (Lines{"screen addBucks", "event page|addBucks|-"}));

    web->hits.clear();
    // A fatal error keeps the plain error category here, and its data travels as JSON in the
    // label. An empty event name is sent as no action at all.
    provider.trackError("crash", true, rt::Value::object({{"at", 3}}));
    provider.trackEvent("episodes", "");
    provider.trackTime("loadHome", 20);
    loop.advance(AnalyticsServiceGoogleMobile::HIT_DELAY_MS);
    EXPECT_EQ(web->hits, (Lines{"event error|crash|{\"at\":3}", "event episodes|-|-",
                                "event time|loadHome|{\"time\":20}"}));

    provider.trackEvent("late", "x");
    // Disposing drops hits that are still waiting, so the count stays at the three already sent
    // once the delay has passed.
    provider.dispose();
    loop.advance(AnalyticsServiceGoogleMobile::HIT_DELAY_MS);
    EXPECT_EQ(web->hits.size(), 3u);

    // Support is asked when the provider is built, so the flag has to change first. Without
    // support there is no tracker, and a page gives neither a screen view nor a delayed event.
    web->supported = false;
    AnalyticsServiceGoogleMobile unsupported(web, "UA-1");
    EXPECT_EQ(unsupported.tracker(), nullptr);
    unsupported.trackPage("addLives");
    loop.advance(AnalyticsServiceGoogleMobile::HIT_DELAY_MS);
    EXPECT_EQ(web->hits.size(), 3u);
    EXPECT_TRUE(logged("not supported"));
}

class LocalLogTest : public AnalyticsTest {
public:
    std::filesystem::path file(const char* rel) const { return storage / rel; }
    // A missing file gives an empty list, the same as an empty one.
    Lines read(const char* rel) const {
        std::ifstream in(file(rel));
        Lines out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

TEST_F(LocalLogTest, EventsAreJsonLinesInAPrivateFile) {
    AnalyticsServiceLocal provider;
    provider.trackEvent("launch", "launch");
    loop.advance(1500);
    provider.trackRevenue("bucks", 199, rt::Value::object({{"rawData", "order"}, {"pack", 2}}));
    provider.trackEvent("conversion", "");
    // The loop moved 1500 ms after the first event, so the wall time now less 1500 is the first
    // line's stamp, and the other two lines carry t0 + 1500.
    const double t0 = loop.wallTime() - 1500;
    // An empty name is written as null, rawData is left out, and cents comes before the caller's
    // own fields. The comparison is on whole lines, so the order of the keys matters as well.
    EXPECT_EQ(read(AnalyticsServiceLocal::FILE),
              (Lines{R"({"time":)" + rt::numberToString(t0) +
                         R"(,"category":"launch","name":"launch","data":null})",
                     R"({"time":)" + rt::numberToString(t0 + 1500) +
                         R"(,"category":"revenue","name":"bucks","data":{"cents":199,"pack":2}})",
                     R"({"time":)" + rt::numberToString(t0 + 1500) +
                         R"(,"category":"conversion","name":null,"data":null})"}));
    struct stat st {};
    ASSERT_EQ(::stat(file(AnalyticsServiceLocal::FILE).c_str(), &st), 0);
    // The mask keeps only the permission bits: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The limit is checked before a line is written. With room for two lines, n1 and n2 fill the file;
// n3 first moves them to the older copy; n5 moves n3 and n4 there in turn, replacing n1 and n2. At
// most two files remain, and the oldest lines are lost.
TEST_F(LocalLogTest, AFullLogMovesToTheOlderCopyBeforeTheNextLine) {
    AnalyticsServiceLocal probe(1u << 20);
    probe.trackEvent("e", "n1");
    // A line's length depends on the digits of its time stamp, so it is measured rather than
    // assumed. The names n1 to n5 are equally long, which lets one measurement hold for all five.
    const auto lineSize = std::filesystem::file_size(file(AnalyticsServiceLocal::FILE));
    // The measuring line must go, or it would count towards the limit of the provider under test.
    std::filesystem::remove(file(AnalyticsServiceLocal::FILE));

    AnalyticsServiceLocal provider(2 * lineSize);
    for (const char* n : {"n1", "n2", "n3", "n4", "n5"}) provider.trackEvent("e", n);
    auto names = [&](const char* rel) {
        Lines out;
        for (const auto& line : read(rel)) out.push_back(rt::Value::parseJSON(line)->get("name").toString());
        return out;
    };
    EXPECT_EQ(names(AnalyticsServiceLocal::FILE), (Lines{"n5"}));
    EXPECT_EQ(names(AnalyticsServiceLocal::OLDER_FILE), (Lines{"n3", "n4"}));
}

TEST_F(LocalLogTest, AnUnwritableLogIsReportedAndDropsOnlyTheEvent) {
    // A folder in the log's own place makes opening it fail whatever rights the test runs with,
    // which changed permissions would not do for root.
    std::filesystem::create_directories(storage / "analytics" / "events.jsonl");
    AnalyticsServiceLocal provider;
    EXPECT_NO_THROW(provider.trackEvent("e", "n"));
    EXPECT_TRUE(logged("trackEvent failed"));
}

// A device id with characters that would change an address.
struct OddId : DeviceIDProvider {
    Promise getId() override { return Promise::resolvedWith("a&os=x d"); }
    bool isValidId(const rt::Value&) const override { return true; }
};

struct FakeWebView : rt::NativeWebView {
    // The four numbers become one string, so an expectation can compare "0,0,1,1"; an empty string
    // means that no viewport is set.
    void setViewport(double x, double y, double w, double h) override {
        viewport = rt::numberToString(x) + "," + rt::numberToString(y) + "," + rt::numberToString(w) + "," +
                   rt::numberToString(h);
    }
    void clearViewport() override { viewport.clear(); }
    void loadURL(const std::string& u) override { url = u; }
    std::string title() const override { return pageTitle; }
    void dispose() override { disposed = true; }
    std::string viewport, url, pageTitle = "campaign-7";
    bool disposed = false;
};

class InstallSourceTest : public AnalyticsTest {
public:
    void SetUp() override {
        AnalyticsTest::SetUp();
        external = std::make_unique<ExternalAPI>(nullptr);
        // The id provider is replaced before the first provider is used, so the tracking address
        // is built from the odd id.
        external->device()->idProvider = DeviceIDProvider::create<OddId>();
    }
    // A new run's provider, in the locator's analytics service.
    std::shared_ptr<AnalyticsServiceVantorel> provider() {
        loop.advance(LocalData::SAVE_DELAY_MS);
        // Each detection asks this factory for a view, so the size of views counts the detections
        // started. Keeping the views also lets a test fire their signals after the provider has
        // let go of them.
        auto p =
            std::make_shared<AnalyticsServiceVantorel>("cb.playstore", "track.example", "Linux 6.1", [this] {
                views.push_back(std::make_shared<FakeWebView>());
                return views.back();
            });
        external->analytics()->addService(p);
        return p;
    }
    std::unique_ptr<ExternalAPI> external;
    std::vector<std::shared_ptr<FakeWebView>> views;
};

// The first launch reports the install, which opens the tracking page in a view of one by one.
// When the page has loaded, its title becomes the source and the view is cleared and disposed. A
// later provider answers from the stored source and opens no second view.
TEST_F(InstallSourceTest, TheFirstLaunchDetectsTheSourceOnceFromThePageTitle) {
    auto source = provider();
    external->analytics()->launch(41);
    loop.runUntilIdle();
    ASSERT_EQ(views.size(), 1u);
    // The id's own "&" and "=" arrive as %26 and %3D. Unescaped, "a&os=x d" would end the id early
    // and add a second os parameter.
    EXPECT_EQ(
        views[0]->url,
        "https://track.example/en/mobile/tracked.php?app=cb.playstore&id=a%26os%3Dx%20d&os=Linux%206.1");
    EXPECT_EQ(views[0]->viewport, "0,0,1,1");
    // The device id must not turn up in the log in its plain form.
    EXPECT_FALSE(logged("a&os=x d"));
    views[0]->loaded.dispatch();
    loop.runUntilIdle();
    EXPECT_TRUE(logged("trackInstall: tracked campaign-7"));
    EXPECT_TRUE(views[0]->disposed);
    EXPECT_EQ(views[0]->viewport, "");

    // Getting a new provider also runs the delayed save, so the source found above is in the store
    // when it is asked for.
    source = provider();
    Promise again = source->getVantorelSource();
    loop.runUntilIdle();
    EXPECT_EQ(again.completionValue().toString(), "campaign-7");
    EXPECT_EQ(views.size(), 1u);
}

TEST_F(InstallSourceTest, AFailedOrEmptyDetectionLeavesNoSource) {
    auto source = provider();
    Promise failed = source->getVantorelSource();
    loop.runUntilIdle();
    ASSERT_EQ(views.size(), 1u);
    // A failed load rejects with a fixed code instead of the view's own text, and nothing is
    // stored, so a later run can try again.
    views[0]->failed.dispatch("dns");
    EXPECT_EQ(rejection(failed), "request.failed");

    auto store = LocalData::create("AnalyticsServiceVantorel");
    EXPECT_FALSE(store->data().has("source"));
    // An empty stored source counts as none: the next request opens a second view instead of
    // answering with an empty string.
    store->data().set("source", "");
    store->save(false);
    store.reset();
    source = provider();
    source->getVantorelSource();
    loop.runUntilIdle();
    EXPECT_EQ(views.size(), 2u);
}

}  // namespace
