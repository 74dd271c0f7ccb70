// A subscription to the deactivation signal of one device service at a time: listening to
// another device ends the subscription to the previous one.
#pragma once

#include <functional>
#include <memory>

#include "runtime/Signal.h"

namespace lib {

class DeviceAPI;

class DeactivationListener {
public:
    DeactivationListener() = default;
    ~DeactivationListener() { stop(); }
    DeactivationListener(const DeactivationListener&) = delete;
    DeactivationListener& operator=(const DeactivationListener&) = delete;

    // Subscribes fn to device's signalDeactivated in place of the earlier subscription; a null
    // device only ends that one.
    void listen(const std::shared_ptr<DeviceAPI>& device, std::function<void()> fn);
    void stop();
    // The device listened to, while it lives.
    std::shared_ptr<DeviceAPI> device() const { return device_.lock(); }

private:
    std::weak_ptr<DeviceAPI> device_;
    rt::SlotId slot_ = 0;
};

}  // namespace lib
