/*
 * Takes each report from the game, logs it and passes it to the registered providers. Launches,
 * logins and purchases also raise a counter in the local store, and the returned count decides
 * whether a one-time report follows. Providers receive parameters before the report that needs
 * them, and the plain report before the one-time report. A provider gets only what is sent after
 * it was added, since nothing is replayed.
 */
#include "lib/multiplatform/analytics/AnalyticsAPI.h"

#include <exception>

#include "lib/log/Log.h"
#include "lib/multiplatform/analytics/services/AnalyticsService.h"
#include "lib/utils/LocalData.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.analytics::AnalyticsAPI");
    return log;
}

// Null, undefined and values whose text is empty all count as a missing id.
bool isEmptyId(const rt::Value& id) {
    return id.isNullish() || id.toString().empty();
}
}  // namespace

AnalyticsAPI::AnalyticsAPI() : _shared(LocalData::create("AnalyticsAPI")) {
    // Read before launch stores the first count, so the answer stays true for the whole first
    // session.
    _firstLaunch = !_shared->data().has("visits");
}

template <class F>
void AnalyticsAPI::each(F&& f) const {
    // A copy: a provider added during a report gets the next one.
    const auto services = _services;
    for (const auto& s : services) f(*s);
}

std::uint32_t AnalyticsAPI::increment(const char* key) {
    // A missing, non-numeric or negative count starts again from 0, and a fraction is cut off: a
    // stored 2.7 becomes 2 and returns 3.
    const rt::Value stored = _shared->data().get(key);
    const double before = stored.isNumber() && stored.asNumber() >= 0 ? stored.asNumber() : 0;
    const auto count = static_cast<std::uint32_t>(static_cast<std::uint32_t>(before) + 1u);
    _shared->data().set(key, count);
    // A failed save is swallowed, so the report goes on with the count already set in the data.
    _shared->save().otherwise([](const rt::Value&) {});
    return count;
}

void AnalyticsAPI::addService(const std::shared_ptr<AnalyticsService>& service) {
    // The service must not be null. The back pointer lets a provider reach other services, as
    // AnalyticsServiceFacebook does for the install.
    service->parentAPI = this;
    _services.push_back(service);
}

void AnalyticsAPI::addParameter(const std::string& name, const rt::Value& value) {
    logger()->info("addParameter:", name, value);
    each([&](AnalyticsService& s) { s.addParameter(name, value); });
}

void AnalyticsAPI::launch(const rt::Value& build) {
    // The build is set first, so providers already hold it when the launch is tracked.
    each([&](AnalyticsService& s) { s.addParameter("build", build); });
    each([](AnalyticsService& s) { s.trackLaunch(); });
    const std::uint32_t visits = increment("visits");
    logger()->info("launch:", visits);
    if (visits == 1) {
        logger()->info("launch: install");
        each([](AnalyticsService& s) { s.trackInstall(); });
    }
}

void AnalyticsAPI::login(const rt::Value& serverId, const rt::Value& memberId, const rt::Value& deviceId) {
    // Leaving here also skips the counter, so an incomplete login cannot use up the registration.
    if (isEmptyId(serverId) || isEmptyId(memberId)) return;
    each([&](AnalyticsService& s) {
        s.addParameter("serverId", serverId);
        s.addParameter("memberId", memberId);
    });
    if (!isEmptyId(deviceId)) each([&](AnalyticsService& s) { s.addParameter("deviceId", deviceId); });
    each([](AnalyticsService& s) { s.trackLogin(); });
    const std::uint32_t logins = increment("logins");
    logger()->info("login:", logins);
    // Count 1 reports the registration and count 2 the "NAU"; from 3 on only the plain login goes
    // out.
    if (logins == 1) {
        logger()->info("login: registration");
        each([](AnalyticsService& s) { s.trackRegistration(); });
    } else if (logins == 2) {
        logger()->info("login: NAU");
        each([](AnalyticsService& s) { s.trackNAU(); });
    }
}

void AnalyticsAPI::page(const std::string& page) {
    logger()->info("page:", page);
    each([&](AnalyticsService& s) { s.trackPage(page); });
}

void AnalyticsAPI::event(const std::string& category, const std::string& name, const rt::Value& data) {
    logger()->info("event:", category, name, data);
    each([&](AnalyticsService& s) { s.trackEvent(category, name, data); });
}

void AnalyticsAPI::click(const std::string& type) {
    logger()->info("click:", type);
    each([&](AnalyticsService& s) { s.trackClick(type); });
}

void AnalyticsAPI::revenue(const std::string& type, double cents, const rt::Value& data, bool isPurchase) {
    logger()->info("revenue:", type, cents, isPurchase);
    each([&](AnalyticsService& s) { s.trackRevenue(type, cents, data); });
    // Other revenue reaches the providers too but leaves the counter alone, so it cannot trigger
    // "NAPU".
    if (!isPurchase) return;
    if (increment("purchases") == 1) {
        logger()->info("revenue: NAPU");
        each([](AnalyticsService& s) { s.trackNAPU(); });
    }
}

void AnalyticsAPI::time(const std::string& type, std::uint32_t time) {
    logger()->info("time:", type, time);
    each([&](AnalyticsService& s) { s.trackTime(type, time); });
}

void AnalyticsAPI::error(const std::string& type, bool fatal) {
    logger()->info("error:", type, fatal);
    each([&](AnalyticsService& s) { s.trackError(type, fatal); });
}

void AnalyticsAPI::stop() {
    logger()->info("stop");
    each([](AnalyticsService& s) { s.stop(); });
}

void AnalyticsAPI::dispose() {
    stop();
    for (const auto& s : _services) {
        // Each provider has its own try, so one that throws does not keep the rest from being
        // disposed.
        try {
            s->dispose();
        } catch (...) {
            logger()->error("dispose: couldn't dispose service",
                            rt::valueOfException(std::current_exception()));
        }
    }
    ExternalBaseAPI::dispose();
}

}  // namespace lib
