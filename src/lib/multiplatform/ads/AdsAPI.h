// The interstitial ads slot type. Linked to a locator, it follows the locator's device service:
// the device's deactivation clears the crash marker of a full-screen show.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/device/DeactivationListener.h"

namespace lib {

class AdsAPI : public ExternalBaseAPI {
public:
    AdsAPI() = default;

    // Links the service and subscribes securityClear to the device's deactivation.
    void setExternal(ExternalAPI* value) override;
    // Ends the subscription to the device, then the base dispose.
    void dispose() override;

protected:
    // Clears the marker of a show in progress; the base keeps none.
    virtual void securityClear() {}

private:
    DeactivationListener deactivation_;
};

}  // namespace lib
