/*
 * Passes a service's events through its locator to the analytics service. A missing locator or
 * analytics service is thrown as an exception, so that it ends in the same log entry as a throwing
 * provider.
 */
#include "lib/multiplatform/ExternalBaseAPI.h"

#include <exception>

#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/analytics/AnalyticsAPI.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform::ExternalBaseAPI");
    return log;
}
}  // namespace

void ExternalBaseAPI::event(const std::string& category, const std::string& name, const rt::Value& data) {
    try {
        if (!_external) throw std::runtime_error("no locator");
        const auto& analytics = _external->analytics();
        if (!analytics) throw std::runtime_error("no analytics service");
        analytics->event(category, name, data);
    } catch (...) {
        logger()->error("event:", category, name, data, "failed", rt::valueOfException(std::current_exception()));
    }
}

// From here on event() finds no locator and only logs an error.
void ExternalBaseAPI::dispose() { _external = nullptr; }

}  // namespace lib
