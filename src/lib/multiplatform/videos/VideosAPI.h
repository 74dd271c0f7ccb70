// The rewarded videos slot type: providers asked in a fixed order for a video, the credit of a
// watched video (its completion, or a close after a minimum playing time), a cooldown after each
// credit, and a crash marker in the store "videos" around every search and show. Linked to a
// locator, it follows the locator's device service: the device's deactivation clears the marker.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/ShowMarker.h"
#include "lib/multiplatform/device/DeactivationListener.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/Signal.h"

namespace lib {

class LocalData;
class VideosService;

class VideosAPI : public ExternalBaseAPI {
public:
    static constexpr double CRASH_REPORT_DELAY_MS = 3000;

    // Opens the store "videos"; a crash marker left by the last run is cleared and reported 3 s
    // later.
    VideosAPI();

    // A video was credited.
    rt::Signal<> signalVideoCompleted;
    bool enabled = true;
    // Provider names in the order of the search.
    std::vector<std::string> providers;
    // Ms after a credit during which no video is offered.
    double cooldown = 0;
    bool creditOnCloseAllowed = true;
    std::uint32_t creditOnCloseMinTime = 14000;
    std::string userId;

    // Sets the user id "<serverId>-<memberId>" on every provider.
    void init(const rt::Value& serverId, const rt::Value& memberId);
    void addService(const std::shared_ptr<VideosService>& service);
    bool hasProviders() const { return !providers.empty(); }
    bool isAvailable() const;
    // Past the cooldown after the last credit.
    bool isReady(const std::string& placement = "") const;
    bool isPreloaded(const std::string& placement = "");
    const std::shared_ptr<VideosService>& currentService() const { return _serviceAvailable; }
    // True when a video is ready; false on cooldown or when no provider has one; rejects
    // "cancelled" when off. Calls during a search share it.
    Promise getVideos(const std::string& placement = "");
    // True when the video was credited; rejects "cancelled" when off.
    Promise showVideo(const std::string& placement = "");
    // Ms since the epoch of the last credit; 0 before any.
    double lastCompletion() const;

    void setExternal(ExternalAPI* value) override;
    // Disposes every provider (a failing one is logged), ends the subscription to the device,
    // then the base dispose.
    void dispose() override;

protected:
    std::shared_ptr<VideosService> getService(const std::string& name) const;
    Promise searchVideos(std::size_t index, const std::string& placement);
    bool completeVideo(const std::string& placement);
    bool errorVideo(const rt::Value& error, const std::string& placement);
    bool closeVideo(const std::string& placement);
    void securitySave(const std::string& type, const std::string& placement, const std::string& name);
    // Clears the marker of a search or show in progress.
    virtual void securityClear();

private:
    void clearVideo() { _serviceAvailable = nullptr; }
    void eventVideos(const std::string& placement, const std::string& name, const rt::Value& data = nullptr);

    std::shared_ptr<LocalData> _shared;
    std::vector<std::shared_ptr<VideosService>> _services;
    std::shared_ptr<VideosService> _serviceAvailable;
    std::optional<Promise> _searchPromise;
    DeactivationListener deactivation_;
    ShowMarker marker_;
};

}  // namespace lib
