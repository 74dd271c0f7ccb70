// The social-network provider: passes the install on to the locator's social-network service;
// every other report ends in the base's empty trackEvent.
#pragma once

#include "lib/multiplatform/analytics/services/AnalyticsService.h"

namespace lib {

class AnalyticsServiceFacebook : public AnalyticsService {
public:
    void trackInstall() override;
};

}  // namespace lib
