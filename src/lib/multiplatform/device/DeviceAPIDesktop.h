// The device of this Linux build: type and subtype "linux", an application runtime without
// touch that keeps its graphics context and can quit; Escape works as the back key, pages and
// the store page open in the system browser, and the device id is a random install id.
#pragma once

#include <memory>
#include <string>

#include "lib/multiplatform/device/DeviceAPIApp.h"
#include "lib/multiplatform/device/TapAgainToExit.h"

namespace lib {

class DeviceAPIDesktop : public DeviceAPIApp {
public:
    static constexpr const char* TYPE = "linux";

    // `storePage` is the store page's web address (a setting; empty for none).
    DeviceAPIDesktop(std::shared_ptr<rt::Stage> stage, std::string applicationId, std::string storePage,
                     std::shared_ptr<rt::Application> app);

    const std::string storePage;

    bool canLoseContext() const override { return false; }
    bool canExit() const override { return true; }
    // Ends the loop 100 ms later.
    void exit() override { exitSoon(); }
    void preventSystemIdle() override;
    // Opens the store page in the browser; without one logs a warning.
    void goToStore() override;
    unsigned tapAgainToExit() const { return tapAgain_.state(); }

    // Stops listening to key presses, then the base dispose.
    void dispose() override;

private:
    TapAgainToExit tapAgain_;
};

}  // namespace lib
