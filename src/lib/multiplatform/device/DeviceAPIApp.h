// The device on an application runtime: local stores mirrored to disk, launch arguments and
// their deep link, the in-app web view and the orientation lock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/device/DeviceWebView.h"
#include "lib/promise/Deferred.h"

namespace lib {

class DeviceAPIApp : public DeviceAPI {
public:
    // Listens to the application's launch events; a failure to listen is logged and the device
    // works without deep links.
    DeviceAPIApp(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                 std::optional<std::string> subType, std::string applicationId,
                 std::shared_ptr<rt::Application> app);
    ~DeviceAPIApp() override;

    // Names the disk mirrors of the local stores.
    const std::string applicationId;

    // Makes the in-app web view; without one showWebView falls back to the browser default.
    std::function<std::shared_ptr<DeviceWebView>()> webViewFactory;
    // The web view shown last, and the deferred of its promise.
    std::shared_ptr<DeviceWebView> webView;
    std::optional<Deferred> webViewDeferred;

    bool isAppRuntime() const override { return true; }
    // A store mirrored to "<applicationId>.<name>.amf" in the storage folder.
    std::shared_ptr<LocalData> getLocalData(const std::string& name) override;
    bool isUnlimitedLocalStore() const override { return true; }
    void lockInPortraitOrientation(const std::shared_ptr<rt::Stage>& stage) override;
    void lockInLandscapeOrientation(const std::shared_ptr<rt::Stage>& stage) override;

    // Resolves with true once the web view has closed. A web view still open is closed first, so
    // its caller's promise resolves too.
    Promise showWebView(const std::string& url, double width = 0, double height = 0,
                        JsCallback jsCallback = nullptr) override;
    void closeWebView() override;

    // Stops listening to launch events, then the base dispose.
    void dispose() override;

protected:
    // Keeps the arguments and replaces the deep link with the first one parsed as a URL.
    void onInvoke(const std::vector<std::string>& arguments);
    // Ends the application 100 ms from now.
    void exitSoon();

private:
    void removeInvokeListener();

    rt::SlotId invokeSlot_ = 0;
};

}  // namespace lib
