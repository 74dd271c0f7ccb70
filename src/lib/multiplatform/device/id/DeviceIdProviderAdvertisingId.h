// The advertising identifier read through the advertising-id extension, once the user has
// authorised tracking; null when tracking is refused.
#pragma once

#include <memory>
#include <optional>

#include "lib/multiplatform/device/id/DeviceIDProvider.h"
#include "lib/promise/Deferred.h"
#include "runtime/extensions/AdvertisingIdExtension.h"

namespace lib {

class DeviceIdProviderAdvertisingId : public DeviceIDProvider {
    friend class DeviceIDProvider;

public:
    ~DeviceIdProviderAdvertisingId() override;

protected:
    // Runs the native core's set-up. A null extension counts as one that cannot be asked.
    explicit DeviceIdProviderAdvertisingId(std::shared_ptr<rt::AdvertisingIdExtension> extension,
                                           std::shared_ptr<DeviceIDProvider> fallback = nullptr);

    // Asks for the authorisation, then for the identifier. A failure to ask leaves the answer
    // pending, so the time limit decides.
    Promise getId() override;

private:
    std::shared_ptr<rt::AdvertisingIdExtension> extension_;
    std::optional<Deferred> deferred_;
    rt::SlotId slot_ = 0;
};

}  // namespace lib
