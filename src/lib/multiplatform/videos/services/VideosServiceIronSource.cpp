/*
 * Offers and shows rewarded videos through the mediation object of IronSourceInstance. getVideos
 * answers at once from the current availability, while showVideo subscribes to five signals that
 * drive the base class's playing time and outcome. A reward may come before or shortly after the
 * close, so the close starts a timer and rewarded_ decides when it ends. The listeners and the
 * timer belong to one show and are removed before the next begins.
 */
#include "lib/multiplatform/videos/services/VideosServiceIronSource.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/ads/services/IronSourceInstance.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.videos.services::VideosServiceIronSource");
    return log;
}
rt::Value currentError() {
    return rt::valueOfException(std::current_exception());
}
}  // namespace

VideosServiceIronSource::VideosServiceIronSource(std::shared_ptr<IronSourceInstance> ironSource)
    : VideosService("VideosServiceIronSource"), ironSource_(std::move(ironSource)) {
    // Taken once, so ironSource_ must not be null and its prefix has to be set before this
    // provider is built.
    placementPrefix = ironSource_->placementPrefix;
}

VideosServiceIronSource::~VideosServiceIronSource() {
    // The listeners and the timer capture this, so they have to go before the object does. In a
    // destructor the call runs this class's own dispose.
    dispose();
}

void VideosServiceIronSource::dispose() {
    stopListening();
    // A nonzero closeTimer_ implies a valid loop_: showVideo sets the loop before adding the
    // listener that starts the timer.
    if (closeTimer_) loop_->clearTimer(closeTimer_);
    closeTimer_ = 0;
}

std::string VideosServiceIronSource::getPlacement(const std::string& placement) const {
    // The default name gets the prefix too: with "main" an empty placement becomes
    // "main.DefaultRewardedVideo".
    return VideosService::getPlacement(placement.empty() ? "DefaultRewardedVideo" : placement);
}

bool VideosServiceIronSource::isPreloaded(const std::string& placement) {
    auto m = ironSource_->instance();
    // getVideos and showVideo turn this into a rejection; a direct caller gets the exception.
    if (!m) throw std::runtime_error("no mediation");
    return m->isRewardedVideoAvailable() && !m->isRewardedVideoPlacementCapped(getPlacement(placement));
}

Promise VideosServiceIronSource::getVideos(const std::string& userId, const std::string& placement) {
    const std::string p = getPlacement(placement);
    logger()->info("getVideos:", p, userId);
    // Started outside the try block, so that the catch branch has a search to settle. The result
    // is usually decided before the promise is returned.
    Promise search = searchStart();
    try {
        auto m = ironSource_->instance();
        if (!m) throw std::runtime_error("no mediation");
        m->setDynamicUserId(userId);
        // Passes the raw placement, because isPreloaded adds the prefix itself and p would carry
        // it twice.
        if (isPreloaded(placement)) {
            logger()->info("getVideos: already available");
            searchComplete(true);
        } else {
            logger()->info("getVideos: not available", m->isRewardedVideoAvailable(),
                           m->isRewardedVideoPlacementCapped(p));
            searchComplete(false);
        }
    } catch (...) {
        const rt::Value error = currentError();
        logger()->error("getVideos: failed", error);
        searchComplete(false, error);
    }
    return search;
}

void VideosServiceIronSource::stopListening() {
    // The indexes follow the order in which showVideo fills slots_; a listener added or moved
    // there needs the same change here, including the count. Before the first show the list is
    // empty and nothing is removed.
    if (auto m = ironSource_->instance(); m && slots_.size() == 5) {
        m->rewardedVideoOpened.remove(slots_[0]);
        m->rewardedVideoClosed.remove(slots_[1]);
        m->rewardedVideoRewarded.remove(slots_[2]);
        m->rewardedVideoShowFailed.remove(slots_[3]);
        m->rewardedVideoClicked.remove(slots_[4]);
    }
    slots_.clear();
}

Promise VideosServiceIronSource::showVideo(const std::string& placement) {
    const std::string p = getPlacement(placement);
    logger()->info("showVideo:", p);
    try {
        // Asked again because the video may have expired or the placement reached its cap since
        // the search.
        if (!isPreloaded(placement)) {
            logger()->info("showVideo: no video available");
            return Promise::rejectedWith("notReady");
        }
        auto m = ironSource_->instance();
        Promise completion = videoStart();
        rewarded_ = false;
        // Leftovers of an earlier show go first, or its pending close could settle the completion
        // just created.
        stopListening();
        // Cleared on the loop that set the timer, before loop_ is replaced by the current one.
        if (closeTimer_) loop_->clearTimer(closeTimer_);
        closeTimer_ = 0;
        loop_ = &rt::Loop::current();
        // Braced initialisers run from left to right, so the ids land in the order stopListening
        // expects. All are added before showRewardedVideo, so no early signal is missed.
        slots_ = {m->rewardedVideoOpened.add([this] { videoPlay(); }), m->rewardedVideoClosed.add([this] {
                      // A repeated close during the wait neither restarts nor doubles the timer.
                      if (closeTimer_) return;
                      // A reward that arrives during the wait still counts.
                      closeTimer_ =
                          loop_->setTimeout(rewarded_ ? REWARDED_CLOSE_WAIT_MS : CLOSE_WAIT_MS, [this] {
                              // Zeroed first, so that a nonzero value stands for a timer still
                              // pending.
                              closeTimer_ = 0;
                              stopListening();
                              // Read again here, since the flag may have changed after the wait
                              // was chosen.
                              if (rewarded_)
                                  videoComplete();
                              else
                                  videoCancelled();
                          });
                  }),
                  m->rewardedVideoRewarded.add([this] {
                      logger()->info("showVideo: completed");
                      rewarded_ = true;
                  }),
                  m->rewardedVideoShowFailed.add([this](const std::string& json) {
                      const rt::Value failure = IronSourceInstance::failureOf(json);
                      logger()->warn("showVideo: show failed", failure);
                      // Unsubscribed before the failure is passed on, so a close that follows
                      // cannot start the timer for this show.
                      stopListening();
                      videoFailed(failure);
                  }),
                  m->rewardedVideoClicked.add([] { logger()->info("showVideo: clicked"); })};
        m->showRewardedVideo(p);
        return completion;
    } catch (...) {
        const rt::Value error = currentError();
        logger()->error("showVideo: failed", error);
        // Covers a throw from showRewardedVideo, when the listeners are already in place.
        stopListening();
        return Promise::rejectedWith(error);
    }
}

}  // namespace lib
