// Scripted stand-ins for the runtime under the device service: the application object, the
// dialog layer, the web view and the two identifier extensions; and a fixture with a storage
// root of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "ServicesFixture.h"
#include "lib/multiplatform/device/DeviceDialogs.h"
#include "lib/multiplatform/device/DeviceWebView.h"
#include "lib/promise/Deferred.h"
#include "runtime/extensions/AdvertisingIdExtension.h"
#include "runtime/extensions/Application.h"
#include "runtime/extensions/AttributionSdk.h"
#include "runtime/fs/Files.h"
#include "support/TestFolder.h"

namespace devicetest {

// Screen and dpi can be set by a test, while the stage stays at 480 by 800. Calls that would act
// on the system, such as exit() or navigateToURL(), are only counted or recorded.
class FakeApplication : public rt::Application {
public:
    bool isSupported() const override { return true; }
    double screenWidth() const override { return width; }
    double screenHeight() const override { return height; }
    double screenDPI() const override { return dpi; }
    std::string os() const override { return "Linux"; }
    std::string version() const override { return "fake 1"; }
    double stageWidth() const override { return 480; }
    double stageHeight() const override { return 800; }

    rt::SlotId addInvokeListener(InvokeListener listener) override {
        if (!invokeSupported) throw std::runtime_error("no invoke events");
        // Launch arguments are handed over during registration, before the caller has the slot id.
        // Set launch before the code under test adds its listener; later invocations go through
        // invoke.
        if (launch) listener(*launch);
        return invoke.add(std::move(listener));
    }
    void removeInvokeListener(rt::SlotId id) override { invoke.remove(id); }
    void setKeepAwake(bool keepAwake) override { awake = keepAwake; }
    void lockOrientation(const std::string& o) override { orientation = o; }
    void exit() override { ++exits; }
    bool navigateToURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }

    // Presses a key; whether its default action was prevented.
    bool press(unsigned keyCode = KEY_BACK) {
        rt::KeyboardEvent e;
        e.keyCode = keyCode;
        keyDown.dispatch(e);
        // Read after the dispatch, so it shows what the key listeners decided.
        return e.defaultPrevented;
    }

    double width = 1920, height = 1080, dpi = 96;
    bool invokeSupported = true;
    std::optional<std::vector<std::string>> launch;
    rt::Signal<const std::vector<std::string>&> invoke;
    bool awake = false;
    std::string orientation;
    int exits = 0;
    std::vector<std::string> opened;
};

// A banner that hides `duration` s after showing plus 0.3 s for hiding; the other dialogs wait
// for the test.
class FakeDialogs : public lib::DeviceDialogs {
public:
    lib::Promise showAlert(double, double, const std::string&, const std::string&, const std::string&) override {
        return pending();
    }
    lib::Promise showConfirm(double, double, const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
        return pending();
    }
    lib::Promise showSelect(double, double height, const rt::Value&, const std::string&, const std::string&) override {
        // Kept because the height is computed by the caller; the other arguments of this dialog
        // are not recorded.
        lastHeight = height;
        return pending();
    }
    lib::Promise showPrompt(double, double, const std::vector<PromptField>&, const std::string&, const std::string&,
                            const std::string&, const std::optional<std::string>&) override {
        return pending();
    }
    lib::Promise showLinks(double, double, const std::string&, const std::string&, const std::vector<Link>&,
                           std::function<void()>, const std::string&) override {
        return pending();
    }
    lib::Promise showBanner(const std::string& text, double duration, bool clickToHide) override {
        banners.push_back(text);
        lastClickToHide = clickToHide;
        // The duration is in seconds and the delay in milliseconds: a banner of 2 s settles with
        // true after 2 * 1000 + 300 = 2300 ms. Asking for click to hide is recorded but doesn't
        // shorten the wait.
        return lib::Promise::delay(true, duration * 1000 + 300);
    }

    // Adds one unanswered promise for each dialog, in the order they were opened, and nothing
    // settles it until the test uses the matching entry of answers. Another dialog may move the
    // entries in memory, so don't keep a reference to one across it.
    lib::Promise pending() {
        answers.emplace_back();
        return answers.back().promise();
    }

    std::vector<std::string> banners;
    bool lastClickToHide = true;
    double lastHeight = 0;
    std::vector<lib::Deferred> answers;
};

class FakeWebView : public lib::DeviceWebView {
public:
    void setViewport(double w, double h) override { viewport = {w, h}; }
    void open(const std::string& u) override { url = u; }
    void close() override {
        if (closed) return;
        // Set before the signal goes out, so a listener that calls close() again returns at once
        // and signalClosed is dispatched only once.
        closed = true;
        signalClosed.dispatch();
    }
    // Navigates; whether the navigation was cancelled.
    bool navigate(const std::string& location) {
        LocationChange change{location};
        locationChanging.dispatch(change);
        return change.defaultPrevented;
    }

    // Empty until the code under test sets a size, which keeps "never set" apart from a size of
    // zero.
    std::optional<std::pair<double, double>> viewport;
    std::string url;
    bool closed = false;
};

// Answers the advertising id `answerAfterMs` after it is asked, or never.
class FakeAttributionSdk : public rt::AttributionSdk {
public:
    bool isSupported() const override { return true; }
    void getGoogleAdId(std::function<void(const std::string&)> callback) override {
        ++requests;
        // The answer is copied when it is asked for, so changing answer afterwards affects only
        // later requests. The request is counted even when no answer will come.
        if (answerAfterMs) rt::Loop::current().setTimeout(*answerAfterMs, [callback, a = answer] { callback(a); });
    }
    std::optional<double> answerAfterMs;
    std::string answer;
    int requests = 0;
};

// Answers the authorisation `status` after `statusAfterMs`, then the identifier after
// `idAfterMs` more; nullopt for never.
class FakeAdvertisingId : public rt::AdvertisingIdExtension {
public:
    bool isSupported() const override { return true; }
    void requestAuthorisation(std::function<void(const std::string&)> callback) override {
        ++authorisations;
        // The status is copied at the time of the request, as with the other extension's answer.
        if (statusAfterMs) rt::Loop::current().setTimeout(*statusAfterMs, [callback, s = status] { callback(s); });
    }
    void requestIdentifier() override {
        // Fails during the call itself, not through the signal, so the caller has to handle a
        // throw as well as an answer that never comes.
        if (failOnRequest) throw std::runtime_error("extension failed");
        // Unlike the status, the identifier is read when the timer fires, so a test can still
        // change it while waiting. The timer holds a plain pointer to this object, which must live
        // until then.
        if (idAfterMs) rt::Loop::current().setTimeout(*idAfterMs, [this] { signalIdentifier.dispatch(identifier); });
    }
    // By default both steps answer after 0 ms, but still through a loop timer, so a test has to
    // run the loop to get them. Set either to nullopt to play an extension that never answers.
    std::optional<double> statusAfterMs = 0;
    std::string status = AUTHORISED;
    std::optional<double> idAfterMs = 0;
    std::string identifier = "ad-id";
    bool failOnRequest = false;
    int authorisations = 0;
};

// The services fixture with a storage root of its own.
class DeviceFixture : public servicestest::ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The root is set after the base fixture's own setup, so this folder is the one in force
        // during the test. It is emptied first because an aborted run may have left files in it.
        root = testsupport::testFolder("cw-device");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        rt::Files::setStorageRoot(root.string());
    }
    void TearDown() override {
        // The base goes down first, while the folder still exists for anything it has yet to
        // write.
        ServicesFixture::TearDown();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();
};

}  // namespace devicetest
