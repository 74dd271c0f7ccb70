// The device service's slot type: the device type that keys the per-device tables, and the
// activation and orientation signals.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "runtime/Signal.h"

namespace rt {
class Stage;
}

namespace lib {

class DeviceAPI : public ExternalBaseAPI {
public:
    // The locator's default has no type; subType defaults to the type.
    explicit DeviceAPI(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type = std::nullopt,
                       std::optional<std::string> subType = std::nullopt);

    // The device type ("linux" on this build), unset on the locator's default.
    const std::optional<std::string> type;
    // The store subtype; the type unless one was given.
    const std::optional<std::string> subType;
    const std::shared_ptr<rt::Stage> stage;

    rt::Signal<> signalActivated;
    rt::Signal<> signalDeactivated;
    rt::Signal<> signalOrientationChanged;

    // Removes every listener of the three signals, then the base dispose.
    void dispose() override;
};

}  // namespace lib
