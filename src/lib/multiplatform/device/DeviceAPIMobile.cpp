/*
 * Adds keep-awake and an orientation signal to the application device, forwarding the
 * application's orientation change through one slot that is released on teardown.
 */
#include "lib/multiplatform/device/DeviceAPIMobile.h"

#include <utility>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device::DeviceAPIMobile");
    return log;
}
}  // namespace

DeviceAPIMobile::DeviceAPIMobile(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                                 std::optional<std::string> subType, std::string applicationId,
                                 std::shared_ptr<rt::Application> app)
    : DeviceAPIMobile(std::move(stage), std::move(type), std::move(subType), std::move(applicationId),
                      std::move(app), true) {}

// With orientationSignal false, or without an application, orientationSlot_ stays 0 and
// signalOrientationChanged is never dispatched from here.
DeviceAPIMobile::DeviceAPIMobile(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                                 std::optional<std::string> subType, std::string applicationId,
                                 std::shared_ptr<rt::Application> app, bool orientationSignal)
    : DeviceAPIApp(std::move(stage), std::move(type), std::move(subType), std::move(applicationId), std::move(app)) {
    if (orientationSignal && app_)
        orientationSlot_ = app_->orientationChange.add([this] { signalOrientationChanged.dispatch(); });
    // The parameter of the same name hides the member and has already been moved from, hence
    // this->type.
    logger()->info("DeviceAPIMobile:", this->type.value_or(""));
}

// The slot's handler holds a bare this, so it must be removed before the object goes. The
// qualified call names this class's version, the one that runs during destruction anyway.
DeviceAPIMobile::~DeviceAPIMobile() { DeviceAPIMobile::removeOrientationChangedHandlers(); }

void DeviceAPIMobile::preventSystemIdle() {
    if (app_) app_->setKeepAwake(true);
}

// Zeroing the slot makes a second call, such as the destructor's after dispose, do nothing.
void DeviceAPIMobile::removeOrientationChangedHandlers() {
    if (orientationSlot_ && app_) app_->orientationChange.remove(orientationSlot_);
    orientationSlot_ = 0;
}

}  // namespace lib
