// The attribution SDK, as far as the device identifier needs it: one call that answers the
// store's advertising identifier through a callback.
#pragma once

#include <functional>
#include <string>

namespace rt {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual bool isSupported() const = 0;
    // Answers the advertising identifier (possibly empty or "limited") on a later turn.
    virtual void getGoogleAdId(std::function<void(const std::string& id)> callback) = 0;
};

}  // namespace rt
