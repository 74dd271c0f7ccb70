/*
 * Moves one callback between devices: listen ends the earlier subscription before it checks the
 * new device, and the weak reference never keeps a device alive.
 */
#include "lib/multiplatform/device/DeactivationListener.h"

#include <utility>

#include "lib/multiplatform/device/DeviceAPI.h"

namespace lib {

void DeactivationListener::listen(const std::shared_ptr<DeviceAPI>& device, std::function<void()> fn) {
    stop();
    if (!device) return;
    device_ = device;
    slot_ = device->signalDeactivated.add(std::move(fn));
}

void DeactivationListener::stop() {
    if (auto d = device_.lock()) d->signalDeactivated.remove(slot_);
    device_.reset();
    slot_ = 0;
}

}  // namespace lib
