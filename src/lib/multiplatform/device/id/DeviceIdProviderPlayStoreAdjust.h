// The store's advertising identifier read through the attribution SDK, within 60 s; an empty or
// "limited" answer, a failure or no answer in time hands over to an advertising-id provider.
#pragma once

#include <memory>
#include <optional>

#include "lib/multiplatform/device/id/DeviceIDProvider.h"
#include "lib/promise/Deferred.h"
#include "runtime/extensions/AdvertisingIdExtension.h"
#include "runtime/extensions/AttributionSdk.h"

namespace lib {

class DeviceIdProviderPlayStoreAdjust : public DeviceIDProvider {
    friend class DeviceIDProvider;

public:
    static constexpr unsigned TIMEOUT = 60000;

protected:
    // The fallback, an advertising-id provider over `advertisingId`, starts its request at once.
    DeviceIdProviderPlayStoreAdjust(std::shared_ptr<rt::AttributionSdk> sdk,
                                    std::shared_ptr<rt::AdvertisingIdExtension> advertisingId);

    // An unsupported SDK fails at once.
    Promise getId() override;
    // Not null, not empty, not "limited".
    bool isValidId(const rt::Value& id) const override;

private:
    std::shared_ptr<rt::AttributionSdk> sdk_;
    std::optional<Deferred> deferred_;
};

}  // namespace lib
