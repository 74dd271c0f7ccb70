// The device on a phone or tablet: touch, the orientation signal and the screen kept awake.
#pragma once

#include "lib/multiplatform/device/DeviceAPIApp.h"

namespace lib {

class DeviceAPIMobile : public DeviceAPIApp {
public:
    DeviceAPIMobile(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                    std::optional<std::string> subType, std::string applicationId,
                    std::shared_ptr<rt::Application> app);
    ~DeviceAPIMobile() override;

    bool isTactile() const override { return true; }
    void preventSystemIdle() override;

protected:
    // A subclass that dispatches no orientation change passes false.
    DeviceAPIMobile(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                    std::optional<std::string> subType, std::string applicationId,
                    std::shared_ptr<rt::Application> app, bool orientationSignal);

    void removeOrientationChangedHandlers() override;

private:
    rt::SlotId orientationSlot_ = 0;
};

}  // namespace lib
