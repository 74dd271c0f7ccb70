// The interstitial ads slot type: providers taking turns by weight under one configuration rule
// (chosen by device type, build and country), a minimum time between two ads by the days since
// the first play, and a crash marker in the store "AdsAPI" around every load and show. Linked to
// a locator, it follows the locator's device service: the device's deactivation clears the
// marker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/ShowMarker.h"
#include "lib/multiplatform/device/DeactivationListener.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"

namespace lib {

class AdsService;
class LocalData;

class AdsAPI : public ExternalBaseAPI {
public:
    // How long ads stay back after a run that died on an ad, and when that is reported.
    static constexpr double CRASH_COOLDOWN_MS = 300000;
    static constexpr double CRASH_REPORT_DELAY_MS = 3000;

    struct Frequency {
        double days = 0;
        double minTime = 0;
    };

    // Opens the store "AdsAPI": stamps the first play on the first run; a crash marker left by
    // the last run holds ads back and is reported 3 s later.
    AdsAPI();

    bool enabled = true;
    std::optional<std::vector<Frequency>> frequency;
    bool isPayer = false;
    std::string userId;
    // showAd ignores the minimum time.
    bool testing = false;

    // Applies the configuration value `ads` (an object with `enabled` and `rules`, a list of
    // rules or one rule), then hands the user id to every provider.
    void init(const rt::Value& json, const rt::Value& serverId, const rt::Value& memberId, bool isPayer,
              const rt::Value& country, double registrationTime, const std::string& deviceType,
              double buildVersion);
    // Copies the entry's provider fields onto the provider its `className` names.
    void extendService(const rt::Value& json);
    std::shared_ptr<AdsService> getService(const std::string& className) const;
    // Starts the provider's score at its rate times a random number in [0, 1).
    void addService(const std::shared_ptr<AdsService>& service);
    const std::vector<std::shared_ptr<AdsService>>& services() const { return _services; }
    // The current provider (chosen now if there is none) has an interstitial loaded.
    bool isPreloaded();
    // True when an interstitial is ready to show; never rejects.
    Promise getAd(const std::string& placement = "");
    // True when clicked, false when closed or failed while showing; rejects "cancelled" when
    // off, "notReady" within the minimum time or with nothing loaded, "notFound" without an
    // eligible provider.
    Promise showAd(const std::string& placement = "");
    // When the last completed show was asked for (ms since the epoch).
    double date() const { return _date; }
    // The stamp of the first play on this device.
    double firstDate() const;

    void setExternal(ExternalAPI* value) override;
    // Disposes every provider (a failing one is logged), ends the subscription to the device,
    // then the base dispose.
    void dispose() override;

protected:
    std::shared_ptr<AdsService> getCurrentService();
    void selectNextService();
    void securitySave(const std::string& type, const std::string& placement, const std::string& name);
    // Clears the marker of a load or show in progress.
    virtual void securityClear();

private:
    // Infinite when no frequency entry applies yet.
    double getMinTime() const;
    void eventAds(const std::string& placement, const std::string& name);
    void applyRule(const rt::Value& rule);
    void splitRates();

    std::shared_ptr<LocalData> _shared;
    std::vector<std::shared_ptr<AdsService>> _services;
    double _date = 0;
    std::shared_ptr<AdsService> _currentService;
    DeactivationListener deactivation_;
    ShowMarker marker_;
};

}  // namespace lib
