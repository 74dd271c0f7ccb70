/*
 * Reduces the typed reports to category, name and data and sends them through the virtual
 * trackEvent. A provider that overrides only trackEvent therefore receives them all, while one
 * that needs a special form overrides the typed method as well. Parameters are only collected in a
 * table here and are not added to the events.
 */
#include "lib/multiplatform/analytics/services/AnalyticsService.h"

#include "lib/utils/ObjectUtils.h"

namespace lib {

void AnalyticsService::addParameter(const std::string& name, const rt::Value& value) {
    _params.set(name, value);
}
void AnalyticsService::trackLaunch() {
    trackEvent("launch", "launch");
}
void AnalyticsService::trackInstall() {
    trackEvent("install", "install");
}
void AnalyticsService::trackLogin() {
    trackEvent("login", "login");
}
void AnalyticsService::trackNAU() {
    trackEvent("conversion", "NAU");
}
void AnalyticsService::trackRegistration() {
    trackEvent("conversion", "Registration");
}
void AnalyticsService::trackPage(const std::string& page) {
    trackEvent("page", page);
}
void AnalyticsService::trackEvent(const std::string&, const std::string&, const rt::Value&) {}
void AnalyticsService::trackClick(const std::string& type) {
    trackEvent("click", type);
}
void AnalyticsService::trackNAPU() {
    trackEvent("conversion", "NAPU");
}

rt::Value AnalyticsService::revenueData(double cents, const rt::Value& data) {
    // The amount is the base of the merge and the data goes on top: 499 cents with {sku, rawData}
    // ends as {cents: 499, sku}. Only a rawData key at the top level is removed.
    rt::Value merged = ObjectUtils::extend(true, rt::Value::object({{"cents", cents}}), data);
    merged.asObject().erase("rawData");
    return merged;
}

void AnalyticsService::trackRevenue(const std::string& type, double cents, const rt::Value& data) {
    trackEvent("revenue", type, revenueData(cents, data));
}

void AnalyticsService::trackTime(const std::string& type, std::uint32_t time) {
    trackEvent("time", type, rt::Value::object({{"time", time}}));
}

void AnalyticsService::trackError(const std::string& type, bool fatal, const rt::Value& data) {
    trackEvent(fatal ? "error_fatal" : "error", type, data);
}

}  // namespace lib
