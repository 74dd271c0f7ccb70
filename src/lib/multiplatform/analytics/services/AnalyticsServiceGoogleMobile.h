// The web-analytics provider: every event as an event hit 50 ms after the report, page views also
// as a screen view at once. Without a tracker (extension unsupported) it sends nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/multiplatform/analytics/services/AnalyticsService.h"
#include "runtime/Loop.h"
#include "runtime/extensions/WebAnalytics.h"

namespace lib {

class AnalyticsServiceGoogleMobile : public AnalyticsService {
public:
    // The delay of an event hit after its report.
    static constexpr double HIT_DELAY_MS = 50;

    AnalyticsServiceGoogleMobile(const std::shared_ptr<rt::WebAnalytics>& extension,
                                 const std::string& propertyId);
    ~AnalyticsServiceGoogleMobile() override;

    // The extension's tracker, null when unsupported.
    const std::shared_ptr<rt::WebAnalyticsTracker>& tracker() const { return tracker_; }

    void trackPage(const std::string& page) override;
    // Category, the name as action when not empty, the data's JSON as label when given.
    void trackEvent(const std::string& category, const std::string& name,
                    const rt::Value& data = nullptr) override;
    void trackTime(const std::string& type, std::uint32_t time) override;
    // ("error", type, data) for fatal errors too.
    void trackError(const std::string& type, bool fatal, const rt::Value& data = nullptr) override;
    // Cancels the hits not sent yet.
    void dispose() override;

private:
    std::shared_ptr<rt::WebAnalyticsTracker> tracker_;
    std::vector<rt::Loop::TimerId> pending_;
    rt::Loop* loop_ = nullptr;
};

}  // namespace lib
