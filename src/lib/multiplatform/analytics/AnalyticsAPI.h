// The analytics slot type: fans every report out to its providers in the order they were added,
// and keeps the lifetime counters (visits, logins, purchases) from which the install and the
// conversions "Registration", "NAU" and "NAPU" follow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class AnalyticsService;
class LocalData;

class AnalyticsAPI : public ExternalBaseAPI {
public:
    // Reads the store "AnalyticsAPI"; the first launch is a store without `visits`.
    AnalyticsAPI();

    bool isFirstLaunch() const { return _firstLaunch; }
    const std::vector<std::shared_ptr<AnalyticsService>>& services() const { return _services; }

    void addService(const std::shared_ptr<AnalyticsService>& service);
    void addParameter(const std::string& name, const rt::Value& value);
    // Counts a visit: build parameter, launch, and install on the first visit ever.
    void launch(const rt::Value& build);
    // Counts a login (ignored without both ids): login, then "Registration" on the first and
    // "NAU" on the second.
    void login(const rt::Value& serverId, const rt::Value& memberId, const rt::Value& deviceId = nullptr);
    void page(const std::string& page);
    void event(const std::string& category, const std::string& name,
               const rt::Value& data = nullptr) override;
    void click(const std::string& type);
    // With isPurchase, counts a purchase: "NAPU" on the first.
    void revenue(const std::string& type, double cents, const rt::Value& data = nullptr,
                 bool isPurchase = true);
    void time(const std::string& type, std::uint32_t time);
    void error(const std::string& type, bool fatal);
    void stop();
    // stop, then every provider's dispose (a failing one is logged), then the base.
    void dispose() override;

private:
    // Runs f on every provider, in the order added.
    template <class F>
    void each(F&& f) const;
    // The stored count plus one, stored and saved.
    std::uint32_t increment(const char* key);

    std::shared_ptr<LocalData> _shared;
    std::vector<std::shared_ptr<AnalyticsService>> _services;
    bool _firstLaunch = false;
};

}  // namespace lib
