/*
 * Drives the device classes through a fake application, fake dialogs and fake web views. Signals
 * dispatched on the application stand for platform events, which the device filters and turns into
 * its own signals or into exit handling. What the device does outwardly is read back from the
 * fakes, such as the opened addresses, the exit count and the closed views. Launch arguments and
 * screen size are set before the device is built, while dialogs and the web view factory are
 * plugged in afterwards.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "DeviceFakes.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/device/DeviceAPIAndroid.h"
#include "lib/multiplatform/device/DeviceAPIApp.h"
#include "lib/multiplatform/device/DeviceAPIDesktop.h"
#include "lib/multiplatform/device/DeviceAPIMobile.h"
#include "lib/multiplatform/device/DeviceAPIPlayStore.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/LocalDataDisk.h"
#include "support/ValueEquality.h"

namespace devicetest {
namespace {

using lib::DeviceAPI;
namespace fs = std::filesystem;

using Factory = std::function<std::shared_ptr<DeviceAPI>(std::shared_ptr<FakeApplication>)>;

std::shared_ptr<DeviceAPI> makeBase(std::shared_ptr<FakeApplication> app) {
    return std::make_shared<DeviceAPI>(nullptr, "web", std::nullopt, app);
}
std::shared_ptr<DeviceAPI> makeApp(std::shared_ptr<FakeApplication> app) {
    return std::make_shared<lib::DeviceAPIApp>(nullptr, "air", std::nullopt, "cw", app);
}
std::shared_ptr<DeviceAPI> makeMobile(std::shared_ptr<FakeApplication> app) {
    return std::make_shared<lib::DeviceAPIMobile>(nullptr, "mobile", std::nullopt, "cw", app);
}
std::shared_ptr<DeviceAPI> makeAndroid(std::shared_ptr<FakeApplication> app) {
    return std::make_shared<lib::DeviceAPIAndroid>(nullptr, "android", std::nullopt, "cw", app,
                                                   std::make_shared<FakeAdvertisingId>());
}
// Here the second argument is the package name, not the type: the device still reports
// "playstore", and goToStore puts com.example.cw into the market address.
std::shared_ptr<DeviceAPI> makePlayStore(std::shared_ptr<FakeApplication> app) {
    return std::make_shared<lib::DeviceAPIPlayStore>(nullptr, "com.example.cw", std::nullopt, app,
                                                     std::make_shared<FakeAdvertisingId>());
}
// "cw" is the application name that prefixes the store files, as in cw.sound.amf, and the address
// is what goToStore opens. The type is not passed in; the flags table expects "linux".
std::shared_ptr<DeviceAPI> makeDesktop(std::shared_ptr<FakeApplication> app) {
    return std::make_shared<lib::DeviceAPIDesktop>(nullptr, "cw", "https://store.example/cw", app);
}

struct Flags {
    const char* name;
    Factory make;
    const char* type;
    // The rows fill these by position, so two values swapped by mistake still compile. Keep the
    // order here and in the table the same.
    bool appRuntime, android, tactile, canExit, loseContext, loseOnOrientation, unlimitedStore, orientationSignal;
};
void PrintTo(const Flags& c, std::ostream* os) { *os << c.name; }

class DeviceFlags : public DeviceFixture, public ::testing::WithParamInterface<Flags> {};

TEST_P(DeviceFlags, EachClassAnswersForItsPlatform) {
    const Flags& f = GetParam();
    auto device = f.make(app);
    EXPECT_EQ(device->type, f.type);
    EXPECT_EQ(device->subType, f.type);
    EXPECT_EQ(device->isAppRuntime(), f.appRuntime);
    EXPECT_EQ(device->isAndroid(), f.android);
    EXPECT_EQ(device->isTactile(), f.tactile);
    EXPECT_EQ(device->canExit(), f.canExit);
    EXPECT_EQ(device->canLoseContext(), f.loseContext);
    EXPECT_EQ(device->canLoseContextOnOrientationChange(), f.loseOnOrientation);
    EXPECT_EQ(device->isUnlimitedLocalStore(), f.unlimitedStore);
    EXPECT_TRUE(device->handlesHTTPS());

    // Of the classes in the table, the mobile one alone is expected to forward this signal: the
    // android and play store rows are tactile too but expect 0.
    int orientation = 0;
    device->signalOrientationChanged.add([&] { ++orientation; });
    app->orientationChange.dispatch();
    EXPECT_EQ(orientation, f.orientationSignal ? 1 : 0);

    // The spacing is one record, all 0.
    const lib::Spacing& spacing = device->getSpacing(nullptr);
    EXPECT_EQ(&spacing, &device->getSpacing(nullptr));
    EXPECT_EQ(spacing.paddingT + spacing.paddingB + spacing.paddingL + spacing.paddingR, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, DeviceFlags,
    ::testing::Values(Flags{"base", makeBase, "web", false, false, false, false, true, false, false, false},
                      Flags{"app", makeApp, "air", true, false, false, false, true, false, true, false},
                      Flags{"mobile", makeMobile, "mobile", true, false, true, false, true, false, true, true},
                      Flags{"android", makeAndroid, "android", true, true, true, true, true, true, true, false},
                      Flags{"playstore", makePlayStore, "playstore", true, true, true, true, true, true, true, false},
                      Flags{"desktop", makeDesktop, "linux", true, false, false, true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceFixture, TheLocatorDefaultIsABrowserWithoutTypeOrExit) {
    DeviceAPI device(nullptr);
    EXPECT_FALSE(device.type);
    EXPECT_FALSE(device.subType);
    EXPECT_FALSE(device.canExit());
    device.exit();
    device.goToStore();
    EXPECT_TRUE(logged("goToStore: abstract"));

    // The base class navigates and resolves the promise with true straight away; it does not wait
    // for the page to be closed.
    auto page = device.showWebView("https://example.com/news");
    loop.runUntilIdle();
    EXPECT_TRUE(page.resolved());
    EXPECT_EQ(page.completionValue(), rt::Value(true));
    EXPECT_TRUE(logged("showWebView: default, navigateToURL"));

    auto id = device.getDeviceId();
    loop.runUntilIdle();
    EXPECT_TRUE(id.resolved());
    EXPECT_TRUE(id.completionValue().isNull());
    EXPECT_EQ(device.screenInches(), 0);
}

TEST_F(DeviceFixture, DialogsWithoutALayerRejectAndAreLogged) {
    DeviceAPI device(nullptr);
    EXPECT_EQ(rejection(device.showAlert("Saved", "Title")), "notReady");
    EXPECT_EQ(rejection(device.showBanner("Hi")), "notReady");
    EXPECT_TRUE(logged("showAlert: Saved Title OK"));

    auto dialogs = std::make_shared<FakeDialogs>();
    device.dialogs = dialogs;
    auto choice = device.showSelect(rt::Value::array({"a", "b", "c"}), "Rate us?");
    EXPECT_EQ(dialogs->lastHeight, 100);
    // The test plays the user by resolving the promise the layer handed out last; the value
    // reaches the caller's promise once the loop has run.
    dialogs->answers.back().resolve("b");
    loop.runUntilIdle();
    EXPECT_EQ(choice.completionValue(), rt::Value("b"));
}

// The device starts as active and passes an event on just when it changes that state. The six
// dispatches A D D A A D therefore come out as DAD.
TEST_F(DeviceFixture, ActivationSignalsAlternateStartingWithDeactivation) {
    auto device = makeDesktop(app);
    std::string seen;
    device->signalActivated.add([&] { seen += "A"; });
    device->signalDeactivated.add([&] { seen += "D"; });
    app->activate.dispatch();  // ignored: not yet deactivated
    app->deactivate.dispatch();
    app->deactivate.dispatch();  // a second one (focus lost after minimise) is ignored
    app->activate.dispatch();
    app->activate.dispatch();
    app->deactivate.dispatch();
    EXPECT_EQ(seen, "DAD");

    device->dispose();
    // The counts are unsigned, so a sum of 0 means that each of the four is 0. A listener left
    // behind would still be called after disposal, since the application lives on.
    EXPECT_EQ(app->activate.numListeners() + app->deactivate.numListeners() + app->keyDown.numListeners() +
                  app->invoke.numListeners(),
              0u);
    app->activate.dispatch();
    EXPECT_EQ(seen, "DAD");
}

struct Launch {
    const char* name;
    // Unset means that no launch event arrives, an empty list that one arrives without arguments.
    // Both leave the link empty.
    std::optional<std::vector<std::string>> args;
    const char* scheme;
    const char* path;
    const char* params;
};
void PrintTo(const Launch& c, std::ostream* os) { *os << c.name; }

class DeepLinks : public DeviceFixture, public ::testing::WithParamInterface<Launch> {};

TEST_P(DeepLinks, TheFirstLaunchArgumentIsTheDeepLink) {
    // Has to be set before the device is made, because the link is expected to be there as soon as
    // the maker returns.
    app->launch = GetParam().args;
    auto device = makeDesktop(app);
    EXPECT_EQ(device->deeplinking.scheme, GetParam().scheme);
    EXPECT_EQ(device->deeplinking.path, GetParam().path);
    EXPECT_EQ(device->deeplinking.params.toJSON(), GetParam().params);
    if (GetParam().args) {
        EXPECT_EQ(device->invokeArguments, GetParam().args);
    }
}

// The link is cut at "://" and at "?", and the query values are percent-decoded:
// "ref=mail%20one&code=A%2B1" gives "mail one" and "A+1". Without "://" the whole text, query
// included, becomes the scheme and the path stays empty, although the params are still read. The
// "-v" after the first link takes no part in this but is kept in invokeArguments.
INSTANTIATE_TEST_SUITE_P(
    Launches, DeepLinks,
    ::testing::Values(
        Launch{"refAndCode", std::vector<std::string>{"cobblewick://open/gift?ref=mail%20one&code=A%2B1", "-v"},
               "cobblewick", "open/gift", R"({"ref":"mail one","code":"A+1"})"},
        Launch{"noSchemeSeparator", std::vector<std::string>{"gift?page=bank"}, "gift?page=bank", "",
               R"({"page":"bank"})"},
        Launch{"noQuery", std::vector<std::string>{"cobblewick://map"}, "cobblewick", "map", "{}"},
        Launch{"noArguments", std::vector<std::string>{}, "", "", "{}"},
        Launch{"noLaunchEvent", std::nullopt, "", "", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Attaching the launch listener fails here, and making the device has to log that and go on: the
// link stays empty and invokeArguments unset.
TEST_F(DeviceFixture, ARuntimeWithoutLaunchEventsWorksWithoutDeepLinks) {
    app->invokeSupported = false;
    auto device = makeDesktop(app);
    EXPECT_TRUE(logged("couldn't attach invoke listener"));
    EXPECT_EQ(device->deeplinking.scheme, "");
    EXPECT_FALSE(device->invokeArguments);
}

struct BackKey {
    const char* name;
    Factory make;
    double secondPressMs;
    std::size_t banners;
    int exits;
};
void PrintTo(const BackKey& c, std::ostream* os) { *os << c.name; }

class BackKeys : public DeviceFixture, public ::testing::WithParamInterface<BackKey> {};

// Two presses: the banner, then within 0.3 s nothing, up to the banner's end an exit 100 ms
// later, afterwards the banner again.
TEST_P(BackKeys, ASecondPressQuitsOnlyWhileTheBannerIsUp) {
    const BackKey& c = GetParam();
    auto device = c.make(app);
    auto dialogs = std::make_shared<FakeDialogs>();
    device->dialogs = dialogs;

    EXPECT_TRUE(app->press());
    loop.advance(c.secondPressMs);
    EXPECT_TRUE(app->press());
    // The exit is due 100 ms after the second press, so the count is read at 99 ms and again at
    // 100 ms.
    loop.advance(99);
    EXPECT_EQ(app->exits, 0);
    loop.advance(1);
    EXPECT_EQ(app->exits, c.exits);
    EXPECT_EQ(dialogs->banners.size(), c.banners);
    EXPECT_EQ(dialogs->banners[0], "Press again to exit.");
    EXPECT_FALSE(dialogs->lastClickToHide);
    EXPECT_FALSE(app->press('a'));  // other keys keep their default action
}

// A press at 100 ms falls within the first 300 ms and is ignored. At 1000 ms the banner is still
// up, and the exit follows at 1100 ms. At 4000 ms it has gone, so the press shows a second banner
// and no exit is due.
INSTANTIATE_TEST_SUITE_P(Presses, BackKeys,
                         ::testing::Values(BackKey{"androidAt100ms", makeAndroid, 100, 1, 0},
                                           BackKey{"androidAt1s", makeAndroid, 1000, 1, 1},
                                           BackKey{"androidAt4s", makeAndroid, 4000, 2, 0},
                                           BackKey{"desktopAt100ms", makeDesktop, 100, 1, 0},
                                           BackKey{"desktopAt1s", makeDesktop, 1000, 1, 1},
                                           BackKey{"desktopAt4s", makeDesktop, 4000, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without dialogs the banner is rejected, so the first press leaves nothing to confirm. The second
// press comes after 1000 ms, which does quit in the row desktopAt1s, and the last wait is longer
// than the 100 ms an exit would take.
TEST_F(DeviceFixture, ABannerThatCannotShowNeverArmsTheExit) {
    auto device = makeDesktop(app);
    app->press();
    loop.advance(1000);
    app->press();
    loop.advance(1000);
    EXPECT_EQ(app->exits, 0);
}

class WebViews : public DeviceFixture {
public:
    void SetUp() override {
        DeviceFixture::SetUp();
        device = std::make_shared<lib::DeviceAPIApp>(nullptr, "air", std::nullopt, "cw", app);
        // Each page gets a new fake, kept in views in order of opening, so views[0] belongs to the
        // first showWebView call and views.back() to the latest.
        device->webViewFactory = [this] {
            views.push_back(std::make_shared<FakeWebView>());
            return views.back();
        };
    }
    std::shared_ptr<lib::DeviceAPIApp> device;
    std::vector<std::shared_ptr<FakeWebView>> views;
};

// A side of 0 means not given. One given side, as in 300x0, is not enough, and the view then gets
// no viewport at all.
TEST_F(WebViews, AViewportOnlyWhenBothSidesAreGiven) {
    const struct {
        double w, h;
        bool viewport;
    } cases[] = {{0, 0, false}, {300, 0, false}, {0, 200, false}, {300, 200, true}};
    for (const auto& c : cases) {
        device->showWebView("https://example.com/", c.w, c.h);
        EXPECT_EQ(views.back()->viewport.has_value(), c.viewport) << c.w << "x" << c.h;
    }
}

TEST_F(WebViews, ThePromiseResolvesWhenTheViewCloses) {
    auto page = device->showWebView("https://example.com/news");
    EXPECT_EQ(views[0]->url, "https://example.com/news");
    loop.runUntilIdle();
    EXPECT_FALSE(page.completed());
    views[0]->close();  // its own close button
    loop.runUntilIdle();
    EXPECT_EQ(page.completionValue(), rt::Value(true));

    auto again = device->showWebView("https://example.com/2");
    // Closing from the device's side settles the promise with the same true as the view's own
    // button.
    device->closeWebView();
    loop.runUntilIdle();
    EXPECT_TRUE(views[1]->closed);
    EXPECT_EQ(again.completionValue(), rt::Value(true));
}

TEST_F(WebViews, DataLocationsReachTheCallbackAndGoNowhere) {
    std::vector<rt::Value> received;
    device->showWebView("https://example.com/", 0, 0, [&](const rt::Value& params) { received.push_back(params); });
    EXPECT_FALSE(views[0]->navigate("https://example.com/next"));
    // navigate() answers true when the location was caught. The data query is decoded and the
    // slash at its end dropped, so "gift=x%20y/" arrives as "x y". The ordinary address before it
    // passes through and does not reach the callback.
    EXPECT_TRUE(views[0]->navigate("data:?action=close&gift=x%20y/"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].toJSON(), R"({"action":"close","gift":"x y"})");
    EXPECT_TRUE(logged("webview location changing: https://example.com/next"));
    EXPECT_TRUE(logged("webview data received:"));
}

// One view is open at a time. Opening the second closes the first and resolves its promise, as its
// caller would otherwise wait for ever.
TEST_F(WebViews, ASecondViewSettlesTheFirstCallersPromise) {
    auto first = device->showWebView("https://example.com/1");
    auto second = device->showWebView("https://example.com/2");
    loop.runUntilIdle();
    EXPECT_TRUE(views[0]->closed);
    EXPECT_EQ(first.completionValue(), rt::Value(true));
    EXPECT_FALSE(second.completed());
    views[1]->close();
    loop.runUntilIdle();
    EXPECT_EQ(second.completionValue(), rt::Value(true));
}

TEST_F(DeviceFixture, TheDesktopOpensPagesAndTheStoreInTheBrowser) {
    auto device = makeDesktop(app);
    auto page = device->showWebView("https://example.com/news");
    loop.runUntilIdle();
    EXPECT_EQ(page.completionValue(), rt::Value(true));  // the browser's window is not ours to watch
    device->goToStore();
    EXPECT_EQ(app->opened, (std::vector<std::string>{"https://example.com/news", "https://store.example/cw"}));

    device->preventSystemIdle();
    EXPECT_TRUE(app->awake);
}

TEST_F(DeviceFixture, ThePlayStoreOpensItsPackagePage) {
    makePlayStore(app)->goToStore();
    EXPECT_EQ(app->opened, std::vector<std::string>{"market://details?id=com.example.cw"});
    lib::DeviceAPIPlayStore unnamed(nullptr, "", std::nullopt, app, nullptr);
    // An empty package name gives no address to open, so the call logs and the list of opened
    // addresses stays at 1.
    unnamed.goToStore();
    EXPECT_TRUE(logged("goToStore: no playstoreId id"));
    EXPECT_EQ(app->opened.size(), 1u);
}

TEST_F(DeviceFixture, AppStoresAreMirroredToAFileNamedByTheApplication) {
    auto plain = makeBase(app)->getLocalData("sound");
    EXPECT_FALSE(std::dynamic_pointer_cast<lib::LocalDataDisk>(plain));

    auto store = makeDesktop(app)->getLocalData("sound");
    store->data().set("muted", true);
    // Saving comes before the search because the test looks for the file itself. The name is made
    // of application, store and extension; walking the whole root leaves the folder open.
    store->save(false);
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(root)) found |= entry.path().filename() == "cw.sound.amf";
    EXPECT_TRUE(found);
}

TEST_F(DeviceFixture, ScreenSizeInInches) {
    // The size is the diagonal in pixels over dpi: 360x480 has a diagonal of 600, so at 100 dpi it
    // is 6 inches. One pixel less in width gives 5.994 and is no longer a tablet, so the limit
    // includes 6. For 1536x2048 it is 2560 / 264 = 9.697.
    const struct {
        double w, h, dpi, inches;
        bool tablet;
    } cases[] = {{360, 480, 100, 6, true}, {359, 480, 100, 5.994, false}, {1536, 2048, 264, 9.697, true}};
    for (const auto& c : cases) {
        app->width = c.w;
        app->height = c.h;
        app->dpi = c.dpi;
        auto device = makeMobile(app);
        EXPECT_NEAR(device->screenInches(), c.inches, 0.001);
        EXPECT_EQ(device->isTabletScreen(), c.tablet) << c.w << "x" << c.h;
        EXPECT_EQ(device->screenLongest(), c.h);
        EXPECT_EQ(device->screenShortest(), c.w);
    }
}

}  // namespace
}  // namespace devicetest
