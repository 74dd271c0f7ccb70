// The device service's slot type and the browser default: the device type that keys the
// per-device tables, the deep link of the launch, local stores, the device id, screen metrics,
// activation and orientation signals, quitting, the store page, the web view and dialogs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/device/DeviceDialogs.h"
#include "lib/promise/Promise.h"
#include "lib/ui/Spacing.h"
#include "lib/utils/StringUtils.h"
#include "runtime/Signal.h"
#include "runtime/extensions/Application.h"

namespace rt {
class Stage;
}

namespace lib {

class DeviceIDProvider;
class LocalData;

class DeviceAPI : public ExternalBaseAPI {
public:
    using JsCallback = std::function<void(const rt::Value& params)>;

    // The runtime's elapsed ms when the first device service was made.
    static inline double APP_LOAD_TIME = 0;

    // The locator's default has no type; subType defaults to the type. The device listens to the
    // application's deactivation; without an application there is no activation, no screen (all
    // sizes 0) and no browser.
    explicit DeviceAPI(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type = std::nullopt,
                       std::optional<std::string> subType = std::nullopt,
                       std::shared_ptr<rt::Application> app = nullptr);
    ~DeviceAPI() override;

    // The device type ("linux" on this build), unset on the locator's default.
    const std::optional<std::string> type;
    // The store subtype; the type unless one was given.
    const std::optional<std::string> subType;
    const std::shared_ptr<rt::Stage> stage;

    // The deep link of the last launch.
    StringUtils::ParsedUrl deeplinking;
    // Every argument of the last launch; unset before the first.
    std::optional<std::vector<std::string>> invokeArguments;

    rt::Signal<> signalActivated;
    rt::Signal<> signalDeactivated;
    rt::Signal<> signalOrientationChanged;

    // The provider behind getDeviceId; a plain provider (null) unless replaced.
    std::shared_ptr<DeviceIDProvider> idProvider;
    // The classic layer's dialogs; until one is installed every dialog rejects with "notReady".
    std::shared_ptr<DeviceDialogs> dialogs;

    // The device type, operating system, runtime version and screen pixels and dpi.
    std::string deviceInfo() const;
    // The provider's one promise of the run.
    Promise getDeviceId();

    virtual bool isAppRuntime() const { return false; }
    virtual bool isAndroid() const { return false; }
    virtual bool isTactile() const { return false; }
    virtual bool handlesHTTPS() const { return true; }
    // A new plain store of that name.
    virtual std::shared_ptr<LocalData> getLocalData(const std::string& name);
    virtual bool isUnlimitedLocalStore() const { return false; }
    virtual bool canLoseContext() const { return true; }
    virtual bool canLoseContextOnOrientationChange() const { return false; }
    virtual void lockInPortraitOrientation(const std::shared_ptr<rt::Stage>&) {}
    virtual void lockInLandscapeOrientation(const std::shared_ptr<rt::Stage>&) {}

    double screenLongest() const;
    double screenShortest() const;
    // The diagonal in inches.
    double screenInches() const;
    // The stage's size in pixels (the program has one stage: its window's drawable size).
    double getWidth(const std::shared_ptr<rt::Stage>& stage) const;
    double getHeight(const std::shared_ptr<rt::Stage>& stage) const;
    // The one shared record, all 0.
    const Spacing& getSpacing(const std::shared_ptr<rt::Stage>& stage) const;
    // 6 inches or more.
    bool isTabletScreen() const;

    virtual void preventSystemIdle() {}
    virtual bool canExit() const { return false; }
    virtual void exit() {}
    virtual void goToStore();
    // Opens the address in a new window of the system browser; false without an application or
    // when the browser refuses it.
    bool navigateToURL(const std::string& url);
    // Opens the address in the browser and resolves with true at once.
    virtual Promise showWebView(const std::string& url, double width = 0, double height = 0,
                                JsCallback jsCallback = nullptr);
    virtual void closeWebView() {}

    Promise showAlert(const std::string& text, const std::string& title = "", const std::string& button = "OK",
                      bool isModal = true);
    Promise showConfirm(const std::string& text, const std::string& title = "", const std::string& accept = "Yes",
                        const std::string& reject = "No");
    Promise showSelect(const rt::Value& options, const std::string& text, const std::string& title = "",
                       double height = 100);
    Promise showPrompt(const std::vector<DeviceDialogs::PromptField>& fields, const std::string& text,
                       const std::string& title, double height = 200, const std::string& caption = "Ok",
                       const std::optional<std::string>& cancel = std::nullopt);
    Promise showBanner(const std::string& text, double duration = 2, bool clickToHide = true);

    // Removes the activation and orientation handlers and every listener of the three signals,
    // then the base dispose.
    void dispose() override;

protected:
    // Listens for deactivation only / stops listening for both.
    void addActivationHandlers();
    void removeActivationHandlers();
    // The two signals alternate, starting with a deactivation.
    void activateHandler();
    void deactivateHandler();
    virtual void removeOrientationChangedHandlers() {}

    const std::shared_ptr<rt::Application> app_;

private:
    Spacing spacing_;
    rt::SlotId deactivateSlot_ = 0;
    rt::SlotId activateSlot_ = 0;
};

}  // namespace lib
