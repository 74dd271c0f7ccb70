/*
 * Finds out where an installation came from by loading a tracking page in a one-pixel web view and
 * taking the page's title as the answer. getVantorelSource answers from the store when it can;
 * otherwise it asks the device service for an id and hands it to load, which settles the caller's
 * Deferred from the view's loaded or failed signal. The callbacks hold the service weakly, so a
 * pending request does not keep it alive.
 */
#include "lib/multiplatform/analytics/services/AnalyticsServiceVantorel.h"

#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/StringUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.analytics.services::AnalyticsServiceVantorel");
    return log;
}
}  // namespace

AnalyticsServiceVantorel::AnalyticsServiceVantorel(std::string appId, std::string webHost, std::string os,
                                                   WebViewFactory createWebView)
    : _appId(std::move(appId)),
      webHost_(std::move(webHost)),
      os_(std::move(os)),
      createWebView_(std::move(createWebView)),
      _shared(LocalData::create("AnalyticsServiceVantorel")) {}

void AnalyticsServiceVantorel::trackInstall() {
    getVantorelSource().then([](const rt::Value& source) { logger()->info("trackInstall: tracked", source); },
                             [](const rt::Value& reason) { logger()->warn("trackInstall: failed", reason); });
}

std::string AnalyticsServiceVantorel::trackingUrl(const rt::Value& deviceId) const {
    // Every value is URI-encoded, so that no id or code can change the address.
    const std::string id = deviceId.isNullish() ? "null" : deviceId.toString();
    // Encoding keeps each value inside its own parameter: an app code "a&b" goes out as a%26b and
    // cannot start a new one.
    return "https://" + webHost_ + "/en/mobile/tracked.php?app=" + StringUtils::encodeURIComponent(_appId) +
           "&id=" + StringUtils::encodeURIComponent(id) + "&os=" + StringUtils::encodeURIComponent(os_);
}

Promise AnalyticsServiceVantorel::getVantorelSource() {
    // An empty title may have been stored by an earlier load. It counts as not detected, so the
    // page is asked again.
    const rt::Value stored = _shared->data().get("source");
    if (stored.isString() && !stored.asString().empty()) {
        logger()->info("getVantorelSource: already detected");
        return Promise::resolvedWith(stored);
    }
    Deferred result;
    // Without a parent or a device service the page is still loaded, with id=null in its address.
    ExternalAPI* external = parentAPI ? parentAPI->external() : nullptr;
    const auto device = external ? external->device() : nullptr;
    if (!device) {
        load(nullptr, result);
        return result.promise();
    }
    std::weak_ptr<ExternalBaseService> self = weak_from_this();
    auto loadFor = [self, result](const rt::Value& id) {
        if (auto s = self.lock())
            static_cast<AnalyticsServiceVantorel&>(*s).load(id, result);
        else
            result.reject("request.failed");
    };
    // A failed id lookup does not end the detection: load then runs with null, just as it does
    // without a device.
    device->getDeviceId().then(loadFor, [loadFor](const rt::Value&) { loadFor(nullptr); });
    return result.promise();
}

void AnalyticsServiceVantorel::load(const rt::Value& deviceId, const Deferred& result) {
    const std::string url = trackingUrl(deviceId);
    // The address holds the device id: only its host goes to the log.
    logger()->info("getVantorelSource: detecting", webHost_);
    // The member keeps the view alive while the page loads. The handlers below hold it weakly,
    // because a strong reference stored in the view's own signals would be a cycle.
    webView_ = createWebView_ ? createWebView_() : nullptr;
    if (!webView_) {
        logger()->warn("getVantorelSource: request failed", "no web view");
        result.reject("request.failed");
        return;
    }
    std::weak_ptr<rt::NativeWebView> weakView = webView_;
    std::weak_ptr<ExternalBaseService> self = weak_from_this();
    auto finish = [self, weakView] {
        if (auto view = weakView.lock()) {
            view->clearViewport();
            view->dispose();
        }
        if (auto s = self.lock()) static_cast<AnalyticsServiceVantorel&>(*s).webView_.reset();
    };
    webView_->loaded.addOnce([self, weakView, finish, result] {
        // This local reference keeps the view alive until the handler returns, although finish
        // drops the member's. The title has to be read before finish disposes the view.
        const auto view = weakView.lock();
        const std::string title = view ? view->title() : "";
        logger()->info("getVantorelSource: detected", title);
        if (auto s = self.lock()) {
            const auto& store = static_cast<AnalyticsServiceVantorel&>(*s)._shared;
            store->data().set("source", title);
            // A failed save is swallowed: the caller still gets the title.
            store->save().otherwise([](const rt::Value&) {});
        }
        finish();
        result.resolve(title);
    });
    webView_->failed.addOnce([finish, result](const std::string& reason) {
        logger()->warn("getVantorelSource: request failed", reason);
        finish();
        result.reject("request.failed");
    });
    // Both handlers are connected before the load starts, so an outcome reported during loadURL is
    // not missed.
    webView_->setViewport(0, 0, 1, 1);
    webView_->loadURL(url);
}

}  // namespace lib
