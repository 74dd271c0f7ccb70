/*
 * Builds the desktop device from an install-id provider, a web view factory that hands pages to
 * the system browser, and a key listener that lasts until dispose.
 */
#include "lib/multiplatform/device/DeviceAPIDesktop.h"

#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/device/SystemBrowserWebView.h"
#include "lib/multiplatform/device/id/DeviceIdProviderDesktop.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device::DeviceAPIDesktop");
    return log;
}
}  // namespace

// No subtype is passed, so the base uses the type for it too.
DeviceAPIDesktop::DeviceAPIDesktop(std::shared_ptr<rt::Stage> stage, std::string applicationId,
                                   std::string storePage, std::shared_ptr<rt::Application> app)
    : DeviceAPIApp(std::move(stage), TYPE, std::nullopt, std::move(applicationId), std::move(app)),
      storePage(std::move(storePage)),
      tapAgain_([this](const std::string& text, double seconds) { return showBanner(text, seconds, false); },
                [this] { exit(); }) {
    idProvider = DeviceIDProvider::create<DeviceIdProviderDesktop>();
    // The factory captures the application instead of this, so it doesn't depend on the device's
    // lifetime.
    webViewFactory = [app = app_] { return std::make_shared<SystemBrowserWebView>(app); };
    tapAgain_.listen(app_);
}

void DeviceAPIDesktop::preventSystemIdle() {
    if (app_) app_->setKeepAwake(true);
}

void DeviceAPIDesktop::goToStore() {
    if (storePage.empty()) {
        logger()->warn("goToStore: no store page");
        return;
    }
    // The warning is only for an address the browser refused; without an application nothing is
    // opened or logged.
    if (app_ && !app_->navigateToURL(storePage)) logger()->warn("goToStore: the browser refused", storePage);
}

void DeviceAPIDesktop::dispose() {
    tapAgain_.stop();
    DeviceAPIApp::dispose();
}

}  // namespace lib
