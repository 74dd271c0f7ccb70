// The attribution SDK's tracking side: started once with the application token, it takes
// session parameters and tracked events by token.
#pragma once

#include <optional>
#include <string>

namespace rt {

class AttributionTracker {
public:
    virtual ~AttributionTracker() = default;

    // The application secret, when the build has one.
    struct Secret {
        double id = 0;
        double info1 = 0, info2 = 0, info3 = 0, info4 = 0;
    };
    struct Config {
        std::string appToken;
        std::string environment;
        std::string logLevel;
        std::optional<Secret> secret;
    };
    // One tracked event; revenue with its currency when set.
    struct Event {
        std::string token;
        std::optional<double> revenue;
        std::string currency;
    };

    // Each throws when the extension fails.
    virtual void start(const Config& config) = 0;
    virtual void addSessionCallbackParameter(const std::string& name, const std::string& value) = 0;
    virtual void trackEvent(const Event& event) = 0;
};

}  // namespace rt
