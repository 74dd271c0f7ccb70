#include "lib/multiplatform/device/DeviceAPI.h"

#include <utility>

namespace lib {

DeviceAPI::DeviceAPI(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                     std::optional<std::string> subType)
    : type(type), subType(subType ? std::move(subType) : std::move(type)), stage(std::move(stage)) {}

void DeviceAPI::dispose() {
    signalActivated.removeAll();
    signalDeactivated.removeAll();
    signalOrientationChanged.removeAll();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
