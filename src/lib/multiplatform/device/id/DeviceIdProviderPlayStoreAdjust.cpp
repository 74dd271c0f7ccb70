/*
 * Asks the attribution SDK for the identifier and leaves the checking and the handover to the
 * base's id(). The fallback is created, and so already asking, before this provider's own request
 * starts.
 */
#include "lib/multiplatform/device/id/DeviceIdProviderPlayStoreAdjust.h"

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/device/id/DeviceIdProviderAdvertisingId.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device.id::DeviceIdProviderPlayStoreAdjust");
    return log;
}
}  // namespace

DeviceIdProviderPlayStoreAdjust::DeviceIdProviderPlayStoreAdjust(
    std::shared_ptr<rt::AttributionSdk> sdk, std::shared_ptr<rt::AdvertisingIdExtension> advertisingId)
    : DeviceIDProvider(DeviceIDProvider::create<DeviceIdProviderAdvertisingId>(std::move(advertisingId))),
      sdk_(std::move(sdk)) {
    // The fallback's default limit of 30 s runs from its creation, so it has normally settled by
    // the time this one gives up at 60 s.
    timeout_ = TIMEOUT;
}

Promise DeviceIdProviderPlayStoreAdjust::getId() {
    if (deferred_) return deferred_->promise();
    deferred_.emplace();
    const Deferred deferred = *deferred_;
    if (!sdk_ || !sdk_->isSupported()) {
        // The rejection sends id() straight to the fallback instead of waiting out the limit.
        deferred.reject(Err::NOT_READY);
        return deferred.promise();
    }
    sdk_->getGoogleAdId([deferred](const std::string& id) {
        logger()->info("getId: Google ADID", id);
        deferred.resolve(id);
    });
    return deferred.promise();
}

bool DeviceIdProviderPlayStoreAdjust::isValidId(const rt::Value& id) const {
    return id.isString() && !id.asString().empty() && id.asString() != "limited";
}

}  // namespace lib
