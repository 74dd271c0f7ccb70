/*
 * Connects a device to its application's launch events, disk stores, orientation lock and in-app
 * web view. Launch arguments arrive through one listener, attached in the constructor and dropped
 * by dispose or the destructor. Each web view gets its own deferred, which settles when the view
 * closes or closeWebView runs.
 */
#include "lib/multiplatform/device/DeviceAPIApp.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "lib/log/Log.h"
#include "lib/utils/LocalDataDisk.h"
#include "runtime/Loop.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device::DeviceAPIApp");
    return log;
}

constexpr double EXIT_DELAY_MS = 100;
}  // namespace

DeviceAPIApp::DeviceAPIApp(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                           std::optional<std::string> subType, std::string applicationId,
                           std::shared_ptr<rt::Application> app)
    : DeviceAPI(std::move(stage), std::move(type), std::move(subType), std::move(app)),
      applicationId(std::move(applicationId)) {
    // The throw sends a missing application down the same logged path as a failed listen. Either
    // way invokeSlot_ stays 0, so later removal does nothing.
    try {
        if (!app_) throw std::runtime_error("no application");
        invokeSlot_ = app_->addInvokeListener([this](const std::vector<std::string>& args) { onInvoke(args); });
    } catch (...) {
        logger()->error("couldn't attach invoke listener", rt::valueOfException(std::current_exception()));
    }
}

// The listener holds a bare this, so it must go even when dispose was never called.
DeviceAPIApp::~DeviceAPIApp() { removeInvokeListener(); }

std::shared_ptr<LocalData> DeviceAPIApp::getLocalData(const std::string& name) {
    return LocalDataDisk::create(name, applicationId);
}

void DeviceAPIApp::lockInPortraitOrientation(const std::shared_ptr<rt::Stage>&) {
    if (app_) app_->lockOrientation("default");
}

void DeviceAPIApp::lockInLandscapeOrientation(const std::shared_ptr<rt::Stage>&) {
    if (app_) app_->lockOrientation("rotatedRight");
}

// The arguments are stored before parsing, so if parsing throws they are the new ones while the
// deep link is still the old. For {"a", "b"} the log shows "a,b" and "a" is parsed; an empty list
// parses as no URL.
void DeviceAPIApp::onInvoke(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) joined += (i ? "," : "") + arguments[i];
    logger()->info("onInvoke:", joined);
    try {
        invokeArguments = arguments;
        deeplinking = StringUtils::parseUrl(arguments.empty() ? std::nullopt : std::optional(arguments[0]));
    } catch (...) {
        logger()->error("onInvoke: failed", rt::valueOfException(std::current_exception()));
    }
}

void DeviceAPIApp::exitSoon() {
    if (!app_) return;
    // The timer holds the application rather than this, so it still works if the device is
    // destroyed within the delay.
    rt::Loop::current().setTimeout(EXIT_DELAY_MS, [app = app_] { app->exit(); });
}

Promise DeviceAPIApp::showWebView(const std::string& url, double width, double height, JsCallback jsCallback) {
    if (!webViewFactory) return DeviceAPI::showWebView(url, width, height, std::move(jsCallback));
    // One web view at a time: the one still open closes and its caller's promise resolves.
    closeWebView();
    // The closed handler captures this call's deferred, not the member, which the next call
    // overwrites.
    Deferred deferred;
    webViewDeferred = deferred;
    std::shared_ptr<DeviceWebView> view = webViewFactory();
    webView = view;
    // Both sizes must be nonzero: 400 by 0 sets no viewport, just like the defaults.
    if (width != 0 && height != 0) view->setViewport(width, height);
    view->signalClosed.addOnce([deferred] { deferred.resolve(true); });
    if (jsCallback) {
        view->locationChanging.add([jsCallback](DeviceWebView::LocationChange& change) {
            logger()->info("webview location changing:", change.location);
            // Only an address starting with "data:" carries a message for the callback; other
            // navigation goes ahead.
            if (change.location.rfind("data:", 0) != 0) return;
            change.preventDefault();
            // One trailing slash is cut so it doesn't end up in the last parameter: "data:?a=1/"
            // is read as "data:?a=1".
            std::string location = change.location;
            if (!location.empty() && location.back() == '/') location.pop_back();
            const rt::Value params = StringUtils::getParametersFromUrl(location);
            logger()->info("webview data received:", params);
            jsCallback(params);
        });
    }
    // Opening comes last so that the handlers are already attached for the first location change.
    view->open(url);
    return deferred.promise();
}

// Resolves the deferred directly as well, so the caller's promise doesn't depend on the view's
// closed signal.
void DeviceAPIApp::closeWebView() {
    if (webView) webView->close();
    if (webViewDeferred) webViewDeferred->resolve(true);
}

void DeviceAPIApp::removeInvokeListener() {
    if (invokeSlot_ && app_) app_->removeInvokeListener(invokeSlot_);
    invokeSlot_ = 0;
}

void DeviceAPIApp::dispose() {
    removeInvokeListener();
    DeviceAPI::dispose();
}

}  // namespace lib
