/*
 * Fixes the Android device's type to "playstore" and uses one package id both as application id
 * and for the store page.
 */
#include "lib/multiplatform/device/DeviceAPIPlayStore.h"

#include <utility>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device::DeviceAPIPlayStore");
    return log;
}
}  // namespace

// The id is copied into the base rather than moved, because the member initialised after the base
// still needs it.
DeviceAPIPlayStore::DeviceAPIPlayStore(std::shared_ptr<rt::Stage> stage, std::string playstoreId,
                                       std::optional<std::string> subType, std::shared_ptr<rt::Application> app,
                                       std::shared_ptr<rt::AdvertisingIdExtension> advertisingId, unsigned apiLevel)
    : DeviceAPIAndroid(std::move(stage), "playstore", std::move(subType), playstoreId, std::move(app),
                       std::move(advertisingId), apiLevel),
      playstoreId(playstoreId) {}

void DeviceAPIPlayStore::goToStore() {
    if (playstoreId.empty()) {
        logger()->error("goToStore: no playstoreId id");
        return;
    }
    if (app_) app_->navigateToURL("market://details?id=" + playstoreId);
}

}  // namespace lib
