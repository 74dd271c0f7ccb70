// The device on Android with the store: type "playstore" and the store page of the package.
#pragma once

#include "lib/multiplatform/device/DeviceAPIAndroid.h"

namespace lib {

class DeviceAPIPlayStore : public DeviceAPIAndroid {
public:
    // The package id is also the application id.
    DeviceAPIPlayStore(std::shared_ptr<rt::Stage> stage, std::string playstoreId, std::optional<std::string> subType,
                       std::shared_ptr<rt::Application> app,
                       std::shared_ptr<rt::AdvertisingIdExtension> advertisingId, unsigned apiLevel = 0);

    const std::string playstoreId;

    // Opens "market://details?id=<playstoreId>"; without an id logs an error.
    void goToStore() override;
};

}  // namespace lib
