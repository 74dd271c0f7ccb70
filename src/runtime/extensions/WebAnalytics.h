// The web-analytics extension: a tracker per property that sends event and screen-view hits.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace rt {

class WebAnalyticsTracker {
public:
    virtual ~WebAnalyticsTracker() = default;

    struct EventHit {
        std::string category;
        std::optional<std::string> action;
        std::optional<std::string> label;
    };
    // Each throws when the extension fails.
    virtual void sendEvent(const EventHit& hit) = 0;
    virtual void setScreenName(const std::string& name) = 0;
    virtual void sendScreenView() = 0;
};

class WebAnalytics {
public:
    virtual ~WebAnalytics() = default;

    virtual bool isSupported() const = 0;
    // The tracker of a property; throws when it cannot be made.
    virtual std::shared_ptr<WebAnalyticsTracker> tracker(const std::string& propertyId) = 0;
};

}  // namespace rt
