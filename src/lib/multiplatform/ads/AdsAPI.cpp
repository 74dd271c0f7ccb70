/*
 * Runs the interstitial slot: a configuration rule sets the weights and the spacing, a rotation
 * picks the provider, and loads and shows go to that provider with the crash marker set around
 * them. The usual order is addService for the providers, then init, then getAd ahead of showAd.
 * Providers come before init because it writes rates and the user id only onto those already in
 * the list. The rotation, the cooldown date and the marker are shared by loads and shows, and
 * promise callbacks reach them through a weak reference, since they may settle after the object is
 * gone.
 */
#include "lib/multiplatform/ads/AdsAPI.h"

#include <exception>
#include <limits>
#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/ads/services/AdsService.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/MathUtils.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.ads::AdsAPI");
    return log;
}
rt::Value currentError() {
    return rt::valueOfException(std::current_exception());
}

// Compares strictly, so the number 5 does not match the string "5"; a value that is not a list
// holds nothing.
bool contains(const rt::Value& list, const rt::Value& item) {
    if (!list.isArray()) return false;
    for (const auto& v : list.asArray())
        if (v.strictEquals(item)) return true;
    return false;
}
// An absent key, or true.
bool enabledIn(const rt::Value& v) {
    // Stricter than the provider flags in extendService: the string "true" counts as off here.
    return !v.isObject() || !v.has("enabled") || v.get("enabled").strictEquals(true);
}
}  // namespace

AdsAPI::AdsAPI() : _shared(LocalData::create("AdsAPI")), marker_(_shared) {
    const rt::Value& data = _shared->data();
    const double now = TimeUtils::now();
    if (!data.get("firstDate").isNumber()) {
        data.set("firstDate", now);
        _shared->save(false);
    }
    if (auto left = marker_.takeLeft()) {
        logger()->warn("exit on last ad, setting 5min cooldown", left->marker);
        // A date in the future lengthens the wait in showAd, which adds the minimum time on top:
        // with a minTime of 60000 the first show is possible only after 360 s.
        _date = now + CRASH_COOLDOWN_MS;
        // Delayed because no locator is linked during construction, so an event sent now would
        // only be logged as failed.
        marker_.reportLater(CRASH_REPORT_DELAY_MS,
                            [this, left = *left] { eventAds(left.placement, left.type + "_crash"); });
    }
}

double AdsAPI::firstDate() const {
    return _shared->data().get("firstDate").numberOr(0);
}

void AdsAPI::setExternal(ExternalAPI* value) {
    ExternalBaseAPI::setExternal(value);
    std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
    // Once the device is deactivated, the end of the run no longer counts as a crash on an ad,
    // even if a load or show was in progress.
    deactivation_.listen(value ? value->device() : nullptr, [self] {
        if (auto s = self.lock()) static_cast<AdsAPI&>(*s).securityClear();
    });
}

void AdsAPI::dispose() {
    for (const auto& s : _services) {
        try {
            s->dispose();
        } catch (...) {
            logger()->error("dispose: couldn't dispose service", currentError());
        }
    }
    marker_.cancelReport();
    deactivation_.stop();
    ExternalBaseAPI::dispose();
}

void AdsAPI::init(const rt::Value& json, const rt::Value& serverId, const rt::Value& memberId, bool payer,
                  const rt::Value& country, double registrationTime, const std::string& deviceType,
                  double buildVersion) {
    logger()->info("init:", serverId, memberId, payer, country, registrationTime, deviceType, buildVersion,
                   json.isUndefined() ? std::string("undefined") : json.toJSON());
    userId = serverId.toString() + "-" + memberId.toString();
    isPayer = payer;
    if (json.isNullish()) return;
    enabled = enabledIn(json);
    if (!enabled) {
        logger()->warn("init: ads disabled");
        return;
    }
    try {
        const double now = TimeUtils::now();
        // registrationTime is used as an age in ms, not as a date. The first play only ever moves
        // back: with a stamp 2 days old and an age of 10 days it becomes 10 days ago, while an age
        // of 1 day changes nothing.
        if (registrationTime > now - firstDate()) {
            _shared->data().set("firstDate", now - registrationTime);
            _shared->save();
        }
        rt::Value rule;
        if (json.isArray() || (json.isObject() && json.has("rules"))) {
            const rt::Value rules = json.isArray() ? json : json.get("rules");
            rt::Value fallback;
            for (const auto& r : rules.isArray() ? rules.asArray() : rt::Array{}) {
                // A missing or zero build limit means no limit, and both limits are inclusive:
                // buildMin 100 with buildMax 200 accepts 100 and 200 but not 201.
                const bool applies =
                    (!r.has("devices") || contains(r.get("devices"), deviceType)) &&
                    (!r.has("devicesExcluded") || !contains(r.get("devicesExcluded"), deviceType)) &&
                    (r.get("buildMin").numberOr(0) == 0 || buildVersion >= r.get("buildMin").asNumber()) &&
                    (r.get("buildMax").numberOr(0) == 0 || buildVersion <= r.get("buildMax").asNumber());
                if (!applies) {
                    logger()->info("init: ignoring", r);
                    continue;
                }
                // The first applicable rule that lists the country wins and ends the search. A
                // rule without countries is only kept as the fallback, and a later one replaces an
                // earlier one, so the order of the list matters.
                if (!r.has("countries")) {
                    fallback = r;
                } else if (!country.isNullish() && contains(r.get("countries"), country)) {
                    rule = r;
                    break;
                }
            }
            if (rule.isUndefined()) rule = fallback;
        } else {
            rule = json;
        }
        if (rule.isObject()) {
            applyRule(rule);
        } else {
            logger()->info("init: couldn't find compatible ad config");
            splitRates();
        }
    } catch (...) {
        logger()->error("init: failed", currentError());
    }
    for (const auto& s : _services) s->setUserId(userId);
}

void AdsAPI::applyRule(const rt::Value& rule) {
    logger()->info("init: using", rule);
    enabled = enabledIn(rule);
    if (!enabled) logger()->warn("init: ads disabled for applying rule");
    frequency = std::vector<Frequency>{};
    const rt::Value freq = rule.get("frequency");
    if (freq.isArray()) {
        for (const auto& f : freq.asArray())
            frequency->push_back({f.get("days").numberOr(0), f.get("minTime").numberOr(0)});
    } else {
        // Without a list there is no minimum time. An empty list is different: no entry ever
        // applies, so getMinTime stays infinite and showAd refuses unless testing is set.
        frequency->push_back({0, 0});
    }
    const rt::Value rates = rule.get("rates");
    if (!rates.isArray()) {
        logger()->info("init: split rates");
        splitRates();
        return;
    }
    for (const auto& entry : rates.asArray()) {
        auto named = getService(entry.get("className").stringOr(""));
        auto fallback = entry.has("fallback") ? getService(entry.get("fallback").stringOr("")) : nullptr;
        // The weight of an absent provider goes to its fallback, on top of the rate that one has
        // by now: 0.5 and 0.25 give 0.75. The fallback's own entry has to come earlier in the
        // list, because extendService sets the rate instead of adding to it.
        if (!named && fallback)
            fallback->rate += entry.get("rate").numberOr(0);
        else
            extendService(entry);
    }
}

void AdsAPI::splitRates() {
    for (const auto& s : _services) {
        // Equal weights, 0.25 each for four providers; payers are served too, as no rule says
        // otherwise.
        s->rate = 1.0 / static_cast<double>(_services.size());
        s->forPayer = true;
    }
}

void AdsAPI::extendService(const rt::Value& json) {
    const std::string className = json.get("className").stringOr("");
    auto service = getService(className);
    if (!service) {
        logger()->info("extendService:", className, "not found");
        return;
    }
    // Only keys present in the entry are written; the others keep their values. A null
    // placementPrefix removes the prefix.
    if (json.has("rate")) service->rate = json.get("rate").numberOr(0);
    if (json.has("forPayer"))
        service->forPayer =
            json.get("forPayer").strictEquals(true) || json.get("forPayer").strictEquals("true");
    if (json.has("showStartUp"))
        service->showStartUp =
            json.get("showStartUp").strictEquals(true) || json.get("showStartUp").strictEquals("true");
    if (json.has("placementPrefix")) {
        const rt::Value p = json.get("placementPrefix");
        service->placementPrefix = p.isNullish() ? std::nullopt : std::optional<std::string>(p.toString());
    }
}

std::shared_ptr<AdsService> AdsAPI::getService(const std::string& className) const {
    for (const auto& s : _services)
        if (s->name() == className) return s;
    return nullptr;
}

void AdsAPI::addService(const std::shared_ptr<AdsService>& service) {
    service->parentAPI = this;
    // The random start varies which provider goes first between runs. It uses the rate held at
    // this moment, so a provider still at rate 0 starts at 0.
    service->count = service->rate * MathUtils::randomNumber(0, 1);
    _services.push_back(service);
}

std::shared_ptr<AdsService> AdsAPI::getCurrentService() {
    if (!_currentService) selectNextService();
    return _currentService;
}

// Each eligible provider gains its rate, the highest score wins, and the winner falls back to a
// hundredth of its rate. With rates 0.75 and 0.25 and scores of 0, the first wins three times
// (0.75, then 0.7575 against 0.5 and 0.75), then the second wins with 1.0 against 0.7575. On a tie
// the provider added earlier wins. When none is eligible, the current provider stays as it was.
void AdsAPI::selectNextService() {
    std::shared_ptr<AdsService> candidate;
    for (const auto& s : _services) {
        if (s->rate <= 0) {
            logger()->debug("selectNextService: disabled", s->name());
            continue;
        }
        if (isPayer && !s->forPayer) continue;
        s->count += s->rate;
        if (!candidate || s->count > candidate->count) candidate = s;
    }
    if (!candidate) {
        logger()->info("selectNextService: no adservice");
        return;
    }
    candidate->count = candidate->rate / 100;
    _currentService = candidate;
}

bool AdsAPI::isPreloaded() {
    try {
        auto s = getCurrentService();
        return s && s->isPreloaded();
    } catch (...) {
        logger()->error("isPreloaded: failed", currentError());
        return false;
    }
}

// Takes the smallest minTime among the entries whose days have passed. With {0, 180000} and {3,
// 60000}, ads are 180 s apart on day 1 and 60 s apart from day 3. Without any configured frequency
// it is 0.
double AdsAPI::getMinTime() const {
    if (!frequency) return 0;
    const double days = (TimeUtils::now() - firstDate()) / 86400000.0;
    double min = std::numeric_limits<double>::infinity();
    for (const auto& f : *frequency)
        if (f.days <= days && f.minTime < min) min = f.minTime;
    return min;
}

void AdsAPI::eventAds(const std::string& placement, const std::string& name) {
    event("ads", placement.empty() ? name : name + "_" + placement);
}

void AdsAPI::securitySave(const std::string& type, const std::string& placement, const std::string& name) {
    marker_.save(type, placement, name);
}

void AdsAPI::securityClear() {
    marker_.clear();
}

Promise AdsAPI::getAd(const std::string& placement) {
    logger()->info("getAd:", placement);
    if (!enabled) return Promise::resolvedWith(false);
    try {
        auto service = getCurrentService();
        if (!service) {
            logger()->info("getAd: no ad service available");
            return Promise::resolvedWith(false);
        }
        if (service->isPreloaded()) return Promise::resolvedWith(true);
        // Written before the provider is called, so that a crash inside the load finds the marker
        // already stored.
        securitySave("req", placement, service->name());
        std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
        return service->getAd(placement)
            .then([](const rt::Value& v) { return v.truthy(); },
                  [](const rt::Value& reason) {
                      logger()->warn("getAd: failed", reason);
                      return false;
                  })
            .always([self] {
                if (auto s = self.lock()) static_cast<AdsAPI&>(*s).securityClear();
            });
    } catch (...) {
        logger()->error("getAd: failed", currentError());
        return Promise::resolvedWith(false);
    }
}

Promise AdsAPI::showAd(const std::string& placement) {
    logger()->info("showAd:", placement);
    if (!enabled) return Promise::rejectedWith("cancelled");
    try {
        const double t = TimeUtils::now();
        if (!testing && !(t > _date + getMinTime())) {
            logger()->info("showAd: on cooldown");
            return Promise::rejectedWith("notReady");
        }
        auto service = getCurrentService();
        if (!service) {
            logger()->info("showAd: no ad service available");
            return Promise::rejectedWith("notFound");
        }
        // The turn passes on before the readiness check, so a provider with nothing loaded cannot
        // block the following shows. This show keeps the provider taken above, while later getAd
        // and isPreloaded calls already concern the newly chosen one.
        selectNextService();
        if (!service->isPreloaded()) {
            logger()->warn("showAd: service not ready");
            return Promise::rejectedWith("notReady");
        }
        eventAds(placement, "show");
        securitySave("show", placement, service->name());
        std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
        return service->showAd(placement)
            .then(
                [self, t, placement](const rt::Value& clicked) {
                    auto s = self.lock();
                    if (!s) return clicked.truthy();
                    auto& ads = static_cast<AdsAPI&>(*s);
                    // The cooldown counts from the request, not from the close, and starts only
                    // when the show completes; a failed show leaves the date alone, so the next
                    // attempt is not held back.
                    ads._date = t;
                    ads.eventAds(placement, clicked.truthy() ? "show_clicked" : "show_hidden");
                    return clicked.truthy();
                },
                [self, placement](const rt::Value& reason) {
                    logger()->warn("showAd: failed", reason);
                    if (auto s = self.lock()) static_cast<AdsAPI&>(*s).eventAds(placement, "show_error");
                    return false;
                })
            .always([self] {
                if (auto s = self.lock()) static_cast<AdsAPI&>(*s).securityClear();
            });
    } catch (...) {
        const rt::Value error = currentError();
        logger()->error("showAd: failed", error);
        return Promise::rejectedWith(error);
    }
}

}  // namespace lib
