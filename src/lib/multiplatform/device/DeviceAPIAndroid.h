// The device on Android: the back key's tap-again-to-exit, quitting, the advertising id and
// the API level.
#pragma once

#include <memory>

#include "lib/multiplatform/device/DeviceAPIMobile.h"
#include "lib/multiplatform/device/TapAgainToExit.h"
#include "runtime/extensions/AdvertisingIdExtension.h"

namespace lib {

class DeviceAPIAndroid : public DeviceAPIMobile {
public:
    static constexpr unsigned TAPEXIT_NONE = TapAgainToExit::TAPEXIT_NONE;
    static constexpr unsigned TAPEXIT_SHOWN = TapAgainToExit::TAPEXIT_SHOWN;
    static constexpr unsigned TAPEXIT_READY = TapAgainToExit::TAPEXIT_READY;
    static constexpr unsigned TAPEXIT_EXITING = TapAgainToExit::TAPEXIT_EXITING;

    // Installs an advertising-id provider over `advertisingId` and listens to key presses.
    DeviceAPIAndroid(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                     std::optional<std::string> subType, std::string applicationId,
                     std::shared_ptr<rt::Application> app, std::shared_ptr<rt::AdvertisingIdExtension> advertisingId,
                     unsigned apiLevel = 0);

    bool isAndroid() const override { return true; }
    bool canLoseContextOnOrientationChange() const override { return true; }
    bool canExit() const override { return true; }
    // Quits 100 ms later.
    void exit() override { exitSoon(); }
    // The operating system's API level, as the application-information extension gave it.
    unsigned androidAPILevel() const { return apiLevel_; }
    unsigned tapAgainToExit() const { return tapAgain_.state(); }

    // Stops listening to key presses, then the base dispose.
    void dispose() override;

private:
    TapAgainToExit tapAgain_;
    unsigned apiLevel_;
};

}  // namespace lib
