// The maker's own provider: detects the install source once per installation, as the title of a
// tracking page loaded out of sight, and keeps it in the store "AnalyticsServiceVantorel".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/analytics/services/AnalyticsService.h"
#include "lib/promise/Deferred.h"
#include "runtime/extensions/NativeWebView.h"

namespace lib {

class LocalData;

class AnalyticsServiceVantorel : public AnalyticsService {
public:
    using WebViewFactory = std::function<std::shared_ptr<rt::NativeWebView>()>;

    // appId: the application code; webHost: the tracking host, reached over https; os: the
    // operating system's description as the runtime gives it.
    AnalyticsServiceVantorel(std::string appId, std::string webHost, std::string os,
                             WebViewFactory createWebView);

    // Detects the source and logs the outcome; a failure is not tried again.
    void trackInstall() override;
    // The stored source, else the title of the tracking page for this device; rejects
    // "request.failed".
    Promise getVantorelSource();
    // The tracking page's address for a device id (null: none).
    std::string trackingUrl(const rt::Value& deviceId) const;

private:
    void load(const rt::Value& deviceId, const Deferred& result);

    std::string _appId;
    std::string webHost_;
    std::string os_;
    WebViewFactory createWebView_;
    std::shared_ptr<LocalData> _shared;
    std::shared_ptr<rt::NativeWebView> webView_;
};

}  // namespace lib
