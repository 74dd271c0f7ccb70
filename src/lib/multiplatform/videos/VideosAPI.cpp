/*
 * Finds a rewarded video by asking the providers in turn, shows it and decides whether the viewing
 * earns a credit. getVideos starts or joins a search, searchVideos keeps the first provider with a
 * video in _serviceAvailable, and showVideo plays from it, so a successful search has to come
 * first. However a show ends, through completeVideo, errorVideo or closeVideo, that provider is
 * dropped and the next show needs a new search. A marker is saved before a search or show and
 * cleared afterwards, so one found at startup means the last run ended in between.
 */
#include "lib/multiplatform/videos/VideosAPI.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/videos/services/VideosService.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.videos::VideosAPI");
    return log;
}
rt::Value currentError() {
    return rt::valueOfException(std::current_exception());
}
}  // namespace

VideosAPI::VideosAPI() : _shared(LocalData::create("videos")), marker_(_shared) {
    // A marker of type "show" with placement "shop" is reported as the event "show_crash_shop".
    if (auto left = marker_.takeLeft()) {
        logger()->warn("exit on last video", left->marker);
        marker_.reportLater(CRASH_REPORT_DELAY_MS,
                            [this, left = *left] { eventVideos(left.placement, left.type + "_crash"); });
    }
}

double VideosAPI::lastCompletion() const {
    // Without a stored number the last credit counts as 0, so a first video is not held back by a
    // normal cooldown.
    return _shared->data().get("lastCompletion").numberOr(0);
}

void VideosAPI::setExternal(ExternalAPI* value) {
    ExternalBaseAPI::setExternal(value);
    std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
    // With the marker cleared on deactivation, a program that ends while in the background is not
    // reported as a crash at the next start.
    deactivation_.listen(value ? value->device() : nullptr, [self] {
        if (auto s = self.lock()) static_cast<VideosAPI&>(*s).securityClear();
    });
}

void VideosAPI::dispose() {
    for (const auto& s : _services) {
        // Caught for each service, so that one failure keeps neither the other services nor the
        // steps below from being disposed.
        try {
            s->dispose();
        } catch (...) {
            logger()->error("dispose: couldn't dispose service", currentError());
        }
    }
    // The delayed report captures this, so it must be cancelled before the object goes away.
    marker_.cancelReport();
    deactivation_.stop();
    ExternalBaseAPI::dispose();
}

void VideosAPI::init(const rt::Value& serverId, const rt::Value& memberId) {
    logger()->info("init:", serverId, memberId);
    userId = serverId.toString() + "-" + memberId.toString();
    // Reaches the services added so far; addService does not pass the id on, so a provider that
    // relies on setUserId has to be added before init.
    for (const auto& s : _services) s->setUserId(userId);
}

void VideosAPI::addService(const std::shared_ptr<VideosService>& service) {
    logger()->info("addService:", service->name());
    service->parentAPI = this;
    _services.push_back(service);
    // providers alone sets the search order, while _services is looked up by name; the names can
    // be reordered without touching the services.
    providers.push_back(service->name());
}

// Tells whether a listed provider has been added, not whether it has a video.
bool VideosAPI::isAvailable() const {
    for (const auto& name : providers)
        if (getService(name)) return true;
    return false;
}

std::shared_ptr<VideosService> VideosAPI::getService(const std::string& name) const {
    for (const auto& s : _services)
        if (s->name() == name) return s;
    return nullptr;
}

bool VideosAPI::isReady(const std::string&) const {
    // The comparison is strict: a credit at 100000 with a cooldown of 30000 allows the next video
    // from 130001. The placement plays no part, so one credit blocks them all.
    return lastCompletion() + cooldown < TimeUtils::now();
}

bool VideosAPI::isPreloaded(const std::string& placement) {
    return _serviceAvailable && _serviceAvailable->isPreloaded(placement);
}

void VideosAPI::eventVideos(const std::string& placement, const std::string& name, const rt::Value& data) {
    // "show" with placement "shop" becomes "show_shop"; without a placement the name stays bare.
    event("videos", placement.empty() ? name : name + "_" + placement, data);
}

void VideosAPI::securitySave(const std::string& type, const std::string& placement, const std::string& name) {
    marker_.save(type, placement, name);
}

void VideosAPI::securityClear() {
    marker_.clear();
}

Promise VideosAPI::getVideos(const std::string& placement) {
    logger()->info("getVideos:", placement);
    if (!enabled) return Promise::rejectedWith("cancelled");
    try {
        // Checked before the provider already found, so a video in hand is not offered during the
        // cooldown either.
        if (!isReady(placement)) {
            logger()->info("getVideos: on cooldown (" + rt::numberToString(cooldown) + ") time left:",
                           lastCompletion() + cooldown - TimeUtils::now());
            return Promise::resolvedWith(false);
        }
        if (_serviceAvailable && _serviceAvailable->videosAvailable) return Promise::resolvedWith(true);
        // Callers during a running search get its promise, and with it the result for the first
        // caller's placement. A new search first drops the provider kept from the old one.
        if (!_searchPromise || _searchPromise->completed()) {
            clearVideo();
            securitySave("req", placement, "");
            std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
            _searchPromise =
                searchVideos(0, placement).otherwise([](const rt::Value&) { return false; }).always([self] {
                    if (auto s = self.lock()) static_cast<VideosAPI&>(*s).securityClear();
                });
        }
        return *_searchPromise;
    } catch (...) {
        const rt::Value error = currentError();
        logger()->error("getVideos: failed", error);
        return Promise::rejectedWith(error);
    }
}

Promise VideosAPI::searchVideos(std::size_t index, const std::string& placement) {
    logger()->info("searchVideos:", std::to_string(index) + "/" + std::to_string(providers.size()));
    try {
        // The end of the recursion: past the last provider, nobody had a video.
        if (index >= providers.size()) return Promise::resolvedWith(false);
        auto service = getService(providers[index]);
        if (!service) {
            logger()->info("searchVideos: service not found", providers[index]);
            return searchVideos(index + 1, placement);
        }
        std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
        // Shared by the "no video" and "failed" branches. With providers A (none), B (fails) and C
        // (found), it moves from index 0 to 1 to 2, and C is kept. If this object is gone
        // meanwhile, the search ends as false.
        auto next = [self, index, placement]() -> rt::Value {
            auto s = self.lock();
            if (!s) return false;
            return static_cast<VideosAPI&>(*s).searchVideos(index + 1, placement);
        };
        return service->getVideos(userId, placement)
            .then(
                [self, service, next](const rt::Value& found) -> rt::Value {
                    if (!found.truthy()) return next();
                    // Stored before true is handed on, so a caller may go straight to showVideo.
                    if (auto s = self.lock()) static_cast<VideosAPI&>(*s)._serviceAvailable = service;
                    return true;
                },
                [index, next](const rt::Value& reason) -> rt::Value {
                    logger()->warn("searchVideos: provider failed", index, reason);
                    return next();
                });
    } catch (...) {
        const rt::Value error = currentError();
        logger()->error("searchVideos: failed", error);
        return Promise::rejectedWith(error);
    }
}

Promise VideosAPI::showVideo(const std::string& placement) {
    logger()->info("showVideo:", placement);
    if (!enabled) return Promise::rejectedWith("cancelled");
    try {
        // The local copy keeps the provider in use through the call, whatever happens to
        // _serviceAvailable.
        auto service = _serviceAvailable;
        if (!service) return Promise::resolvedWith(false);
        eventVideos(placement, "show");
        // Saved before the provider is called, so that a crash inside the call itself leaves the
        // marker behind.
        securitySave("show", placement, service->name());
        std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
        return service->showVideo(placement)
            .then(
                [self, placement](const rt::Value&) {
                    auto s = self.lock();
                    return s && static_cast<VideosAPI&>(*s).completeVideo(placement);
                },
                [self, placement](const rt::Value& error) {
                    auto s = self.lock();
                    return s && static_cast<VideosAPI&>(*s).errorVideo(error, placement);
                })
            .always([self] {
                if (auto s = self.lock()) static_cast<VideosAPI&>(*s).securityClear();
            });
    } catch (...) {
        logger()->error("showVideo: failed", currentError());
        return Promise::resolvedWith(false);
    }
}

bool VideosAPI::completeVideo(const std::string& placement) {
    logger()->info("completeVideo");
    eventVideos(placement, "show_complete");
    // The provider is dropped and the time stored before the signal goes out, so a listener that
    // asks for another video already meets the cooldown.
    clearVideo();
    _shared->data().set("lastCompletion", TimeUtils::now());
    // A failed save is ignored: the credit stands, and the cooldown works from the data already
    // set.
    _shared->save().otherwise([](const rt::Value&) {});
    signalVideoCompleted.dispatch();
    return true;
}

bool VideosAPI::errorVideo(const rt::Value& error, const std::string& placement) {
    // "cancelled" means the player closed the video, which can still earn the credit; other
    // failures never do.
    if (error.strictEquals("cancelled")) return closeVideo(placement);
    logger()->warn("errorVideo:", error);
    eventVideos(placement, "show_error");
    clearVideo();
    return false;
}

bool VideosAPI::closeVideo(const std::string& placement) {
    // Must be read before clearVideo, which drops the provider that knows the time. A result of 0
    // means playing never began.
    const double played = _serviceAvailable ? _serviceAvailable->playbackDuration() : 0;
    if (played <= 0) {
        logger()->info("closeVideo: video didn't start");
        eventVideos(placement, "show_error");
        clearVideo();
        return false;
    }
    if (creditOnCloseAllowed) {
        char text[64];
        // Converts to seconds for the log: 13900 ms against 14000 gives "13.90/14.00)", whose
        // opening bracket is in the next line's text.
        std::snprintf(text, sizeof text, "%.2f/%.2f)", played / 1000, creditOnCloseMinTime / 1000.0);
        logger()->info(std::string("closeVideo: credit enabled (") + text);
        // The limit itself counts: with the default 14000, a close at 14000 ms is credited and one
        // at 13999 is not.
        if (played >= creditOnCloseMinTime) {
            logger()->info("closeVideo: crediting");
            return completeVideo(placement);
        }
        logger()->info("closeVideo: ignoring");
    } else {
        logger()->info("closeVideo: credit disabled");
    }
    eventVideos(placement, "show_hidden");
    clearVideo();
    return false;
}

}  // namespace lib
