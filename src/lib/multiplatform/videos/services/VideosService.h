// The base of the rewarded-video providers: the search deferred (limited in time), the completion
// deferred and the playing time of the video shown. Named by its class name without
// "VideosService".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/multiplatform/ExternalBaseService.h"
#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"

namespace lib {

class VideosService : public ExternalBaseService {
public:
    explicit VideosService(std::string className = "VideosService") : className_(std::move(className)) {}

    bool videosAvailable = false;
    // The limit of a search in ms; 0: none.
    std::uint32_t searchTimeout = 5000;
    std::optional<std::string> placementPrefix;

    virtual void setUserId(const std::string&) {}
    virtual bool isPreloaded(const std::string& placement);
    // True when a video is ready; the base logs "getVideos: abstract" and resolves false.
    virtual Promise getVideos(const std::string& userId, const std::string& placement);
    // True when watched to its reward; rejects "cancelled" when closed without it, or with the
    // failure when the show failed. The base rejects "notReady".
    virtual Promise showVideo(const std::string& placement);
    virtual std::string getPlacement(const std::string& placement) const;
    std::string name() const;
    // Ms since the video began playing; 0 before it has.
    double playbackDuration() const;

protected:
    Promise searchStart();
    void searchComplete(bool available, const rt::Value& error = rt::Value());
    // A new completion deferred; the playing time starts only with videoPlay.
    Promise videoStart();
    // The video is on screen.
    void videoPlay();
    void videoComplete();
    // Closed without the reward.
    void videoCancelled();
    // The show failed: rejects with the failure, never "cancelled", so it cannot count as a close.
    void videoFailed(const rt::Value& error);

private:
    std::string className_;
    std::optional<Deferred> search_;
    std::optional<Deferred> completion_;
    std::optional<double> playStart_;
};

}  // namespace lib
