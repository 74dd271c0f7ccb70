// The desktop's device identifier: a random install id made on the first run and kept in a
// local store, so it stays the same from one run to the next. It is never derived from the
// machine's own id, which would identify the machine across applications.
#pragma once

#include <string>

#include "lib/multiplatform/device/id/DeviceIDProvider.h"

namespace lib {

class DeviceIdProviderDesktop : public DeviceIDProvider {
    friend class DeviceIDProvider;

public:
    // The local store and its key.
    static constexpr const char* STORE = "deviceId";
    static constexpr const char* KEY = "installId";

    // 32 lower-case hexadecimal digits.
    static bool isInstallId(const rt::Value& id);

protected:
    DeviceIdProviderDesktop();

    // The stored id, or a new one that is stored at once; resolved at once either way. A new id
    // that cannot be stored still serves this run.
    Promise getId() override;
};

}  // namespace lib
