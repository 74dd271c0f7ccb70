/*
 * Forwards reports to the attribution extension, using a token table to decide which ones go out.
 * trackEvent and trackRevenue build a key, look it up through tokenOf and drop the report quietly
 * when there is no token. Exceptions from the extension are caught and logged in each method, so
 * they do not reach AnalyticsAPI.
 */
#include "lib/multiplatform/analytics/services/AnalyticsServiceAdjustIO.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.analytics.services::AnalyticsServiceAdjustIO");
    return log;
}
// Call it only inside a catch block, where there is a current exception to read.
rt::Value currentError() {
    return rt::valueOfException(std::current_exception());
}
}  // namespace

AnalyticsServiceAdjustIO::AnalyticsServiceAdjustIO(std::shared_ptr<rt::AttributionTracker> sdk,
                                                   const std::string& appToken, const rt::Value& eventTokens,
                                                   std::optional<rt::AttributionTracker::Secret> secret)
    : sdk_(std::move(sdk)), _eventTokens(eventTokens.isObject() ? eventTokens : rt::Value::object()) {
    try {
        // A missing extension is thrown so that it is logged by the same handler as a failed
        // start.
        if (!sdk_) throw std::runtime_error("no extension");
        sdk_->start({appToken, "production", "verbose", secret});
    } catch (...) {
        logger()->error("initialize failed", currentError());
    }
}

std::optional<std::string> AnalyticsServiceAdjustIO::tokenOf(const std::string& key) const {
    const rt::Value token = _eventTokens.get(key);
    if (!token.isString() || token.asString().empty()) return std::nullopt;
    return token.asString();
}

void AnalyticsServiceAdjustIO::addParameter(const std::string& name, const rt::Value& value) {
    // The base table is filled first, so params holds the value even when the extension is missing
    // or throws.
    AnalyticsService::addParameter(name, value);
    try {
        if (sdk_) sdk_->addSessionCallbackParameter(name, value.toString());
    } catch (...) {
        logger()->error("addParameter failed", currentError());
    }
}

void AnalyticsServiceAdjustIO::trackEvent(const std::string& category, const std::string& name,
                                          const rt::Value&) {
    try {
        // "conversion" with "NAU" looks up "conversion_NAU"; an empty name leaves no trailing
        // underscore.
        const std::string key = name.empty() ? category : category + "_" + name;
        if (auto token = tokenOf(key); token && sdk_) sdk_->trackEvent({*token, std::nullopt, ""});
    } catch (...) {
        logger()->error("trackEvent failed", currentError());
    }
}

void AnalyticsServiceAdjustIO::trackRevenue(const std::string& type, double cents, const rt::Value&) {
    try {
        // Revenue bypasses trackEvent because it carries an amount: 499 cents are sent as 4.99.
        if (auto token = tokenOf("revenue_" + type); token && sdk_)
            sdk_->trackEvent({*token, cents / 100, "EUR"});
    } catch (...) {
        logger()->error("trackRevenue failed", currentError());
    }
}

}  // namespace lib
