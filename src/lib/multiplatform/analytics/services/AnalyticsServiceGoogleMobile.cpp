/*
 * Turns reports into hits on a web-analytics tracker obtained once at construction. Event hits
 * wait on a loop timer, and their ids stay in pending_ until they fire or dispose cancels them.
 * Screen views skip the timer.
 */
#include "lib/multiplatform/analytics/services/AnalyticsServiceGoogleMobile.h"

#include <algorithm>
#include <exception>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log =
        Log::usingClass("lib.multiplatform.analytics.services::AnalyticsServiceGoogleMobile");
    return log;
}
rt::Value currentError() {
    return rt::valueOfException(std::current_exception());
}
}  // namespace

AnalyticsServiceGoogleMobile::AnalyticsServiceGoogleMobile(const std::shared_ptr<rt::WebAnalytics>& extension,
                                                           const std::string& propertyId) {
    try {
        if (extension && extension->isSupported())
            tracker_ = extension->tracker(propertyId);
        else
            logger()->info("not supported");
    } catch (...) {
        logger()->error("init failed", currentError());
    }
}

AnalyticsServiceGoogleMobile::~AnalyticsServiceGoogleMobile() {
    // The timer callbacks use this object, so pending ones must be cancelled before it goes.
    dispose();
}

void AnalyticsServiceGoogleMobile::dispose() {
    if (loop_)
        for (auto id : pending_) loop_->clearTimer(id);
    // Clearing the list makes a second dispose harmless, such as the destructor's after an
    // explicit one.
    pending_.clear();
}

void AnalyticsServiceGoogleMobile::trackEvent(const std::string& category, const std::string& name,
                                              const rt::Value& data) {
    if (!tracker_) return;
    rt::WebAnalyticsTracker::EventHit hit{category, std::nullopt, std::nullopt};
    if (!name.empty()) hit.action = name;
    if (!data.isNullish()) hit.label = data.toJSON();
    // Kept for dispose, which clears the timers on this loop; reports should therefore come from
    // one loop.
    loop_ = &rt::Loop::current();
    // The callback needs its own timer id, which exists only after setTimeout returns, so both
    // share this cell.
    auto id = std::make_shared<rt::Loop::TimerId>(0);
    *id = loop_->setTimeout(HIT_DELAY_MS, [this, id, tracker = tracker_, hit = std::move(hit)] {
        // A fired timer leaves the list before sending, so an exception cannot leave a stale id
        // behind.
        pending_.erase(std::remove(pending_.begin(), pending_.end(), *id), pending_.end());
        try {
            tracker->sendEvent(hit);
        } catch (...) {
            logger()->error("trackEvent failed", currentError());
        }
    });
    pending_.push_back(*id);
}

void AnalyticsServiceGoogleMobile::trackPage(const std::string& page) {
    // This event is only scheduled here, so the screen view below goes out first.
    trackEvent("page", page);
    if (!tracker_) return;
    try {
        tracker_->setScreenName(page);
        tracker_->sendScreenView();
    } catch (...) {
        logger()->error("trackPage failed", currentError());
    }
}

void AnalyticsServiceGoogleMobile::trackTime(const std::string& type, std::uint32_t time) {
    trackEvent("time", type, rt::Value::object({{"time", time}}));
}

void AnalyticsServiceGoogleMobile::trackError(const std::string& type, bool, const rt::Value& data) {
    // The fatal flag is dropped, whereas the base would use the category "error_fatal".
    trackEvent("error", type, data);
}

}  // namespace lib
