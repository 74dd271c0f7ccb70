// The attribution provider: sends the events that its event-token table lists, keyed
// "<category>_<name>" (the category alone without a name); revenue goes with its amount in euros.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/analytics/services/AnalyticsService.h"
#include "runtime/extensions/AttributionTracker.h"

namespace lib {

class AnalyticsServiceAdjustIO : public AnalyticsService {
public:
    // Starts the extension in production with verbose logging; a failure is logged and the
    // provider stays. A null or non-object table is an empty one.
    AnalyticsServiceAdjustIO(std::shared_ptr<rt::AttributionTracker> sdk, const std::string& appToken,
                             const rt::Value& eventTokens,
                             std::optional<rt::AttributionTracker::Secret> secret = std::nullopt);

    void addParameter(const std::string& name, const rt::Value& value) override;
    void trackEvent(const std::string& category, const std::string& name,
                    const rt::Value& data = nullptr) override;
    void trackRevenue(const std::string& type, double cents, const rt::Value& data = nullptr) override;

private:
    // The token of a key, when the table has a text for it.
    std::optional<std::string> tokenOf(const std::string& key) const;

    std::shared_ptr<rt::AttributionTracker> sdk_;
    rt::Value _eventTokens;
};

}  // namespace lib
