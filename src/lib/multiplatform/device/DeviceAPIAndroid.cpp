/*
 * Sets up a device whose id comes from the advertising-id extension and whose key listener runs
 * from construction to dispose, which stops it before the base teardown.
 */
#include "lib/multiplatform/device/DeviceAPIAndroid.h"

#include <utility>

#include "lib/multiplatform/device/id/DeviceIdProviderAdvertisingId.h"

namespace lib {

// The final false keeps the mobile base from attaching its orientation slot. Both tapAgain_
// callbacks hold a bare this, so they are usable only while the device lives.
DeviceAPIAndroid::DeviceAPIAndroid(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                                   std::optional<std::string> subType, std::string applicationId,
                                   std::shared_ptr<rt::Application> app,
                                   std::shared_ptr<rt::AdvertisingIdExtension> advertisingId, unsigned apiLevel)
    : DeviceAPIMobile(std::move(stage), std::move(type), std::move(subType), std::move(applicationId), std::move(app),
                      false),
      tapAgain_([this](const std::string& text, double seconds) { return showBanner(text, seconds, false); },
                [this] { exit(); }),
      apiLevel_(apiLevel) {
    idProvider = DeviceIDProvider::create<DeviceIdProviderAdvertisingId>(std::move(advertisingId));
    tapAgain_.listen(app_);
}

void DeviceAPIAndroid::dispose() {
    tapAgain_.stop();
    DeviceAPIMobile::dispose();
}

}  // namespace lib
