/*
 * Holds the state common to the video providers: a deferred for the search, one for the show, and
 * the moment playing began. A provider returns the promise of searchStart and settles it with
 * searchComplete. For a show it returns that of videoStart, calls videoPlay once the video runs,
 * and ends with videoComplete, videoCancelled or videoFailed.
 */
#include "lib/multiplatform/videos/services/VideosService.h"

#include <string_view>

#include "lib/log/Log.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.videos.services::VideosService");
    return log;
}
}  // namespace

bool VideosService::isPreloaded(const std::string&) {
    return true;
}

Promise VideosService::getVideos(const std::string&, const std::string&) {
    logger()->info("getVideos: abstract");
    videosAvailable = false;
    return Promise::resolvedWith(false);
}

Promise VideosService::showVideo(const std::string&) {
    return Promise::rejectedWith("notReady");
}

std::string VideosService::getPlacement(const std::string& placement) const {
    // Prefix "main" and placement "shop" give "main.shop".
    return placementPrefix ? *placementPrefix + "." + placement : placement;
}

std::string VideosService::name() const {
    constexpr std::string_view family = "VideosService";
    std::string n = className_;
    // "VideosServiceIronSource" becomes "IronSource", the name under which VideosAPI lists and
    // finds the provider.
    if (auto at = n.find(family); at != std::string::npos) n.erase(at, family.size());
    return n;
}

double VideosService::playbackDuration() const {
    return playStart_ ? TimeUtils::now() - *playStart_ : 0;
}

Promise VideosService::searchStart() {
    videosAvailable = false;
    search_.emplace();
    // The limit applies to the returned promise, not to search_: a searchComplete after the
    // timeout still updates videosAvailable.
    return searchTimeout > 0 ? Promise::timeout(search_->promise(), searchTimeout) : search_->promise();
}

void VideosService::searchComplete(bool available, const rt::Value& error) {
    videosAvailable = available;
    // Lets a provider announce a result without a search having been started.
    if (!search_) search_.emplace();
    if (!error.isUndefined())
        search_->reject(error);
    else
        search_->resolve(available);
}

Promise VideosService::videoStart() {
    // Forgets the previous video's start; otherwise a video that never plays would seem to have a
    // playing time and could be credited on close.
    playStart_.reset();
    completion_.emplace();
    return completion_->promise();
}

void VideosService::videoPlay() {
    playStart_ = TimeUtils::now();
}

void VideosService::videoComplete() {
    if (completion_) completion_->resolve(true);
}

void VideosService::videoCancelled() {
    if (completion_) completion_->reject("cancelled");
}

void VideosService::videoFailed(const rt::Value& error) {
    // Null, undefined and "cancelled" become "unknownError", because VideosAPI takes "cancelled"
    // for a close by the player.
    const bool bare = error.isNullish() || error.strictEquals("cancelled");
    if (completion_) completion_->reject(bare ? rt::Value("unknownError") : error);
}

}  // namespace lib
