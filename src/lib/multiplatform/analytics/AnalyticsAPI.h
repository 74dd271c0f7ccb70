// The analytics slot type: the service that every other service's event reaches.
#pragma once

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class AnalyticsAPI : public ExternalBaseAPI {
public:
    AnalyticsAPI() = default;

    // The fan-out to the providers; without providers the event goes nowhere.
    void event(const std::string&, const std::string&, const rt::Value& = nullptr) override {}
};

}  // namespace lib
