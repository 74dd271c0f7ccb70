/*
 * Keeps two clocks for one animation: the play position, on the data's own time scale, and the
 * fade, in real seconds. advanceTime moves the fade first and then the position, which a pausing
 * fade or the end of the plays holds still. The weight and sample time that result are what a pose
 * is blended from.
 */
#include "runtime/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace rt {

AnimationState::AnimationState(const AnimationData& data, double fadeInTime, double duration, int playTimes, int layer,
                               std::string group, bool pauseWhileFadingIn)
    : data_(&data),
      fadeInTime_(std::max(0.0, fadeInTime)),
      duration_(std::max(0.0, duration)),
      playTimes_(std::max(0, playTimes)),
      layer_(layer),
      group_(std::move(group)),
      pauseWhileFadingIn_(pauseWhileFadingIn),
      weight_(fadeInTime_ > 0 ? 0 : 1),
      fadingIn_(fadeInTime_ > 0) {
    // Plays of no length are over at once, on the last pose.
    if ((data_->duration <= 0 || duration_ <= 0) && playTimes_ > 0) {
        complete_ = true;
        time_ = playTimes_ * data_->duration;
    }
}

int AnimationState::currentPlayTimes() const {
    if (data_->duration <= 0) return complete_ ? playTimes_ : 0;
    return static_cast<int>(std::floor(time_ / data_->duration));
}

double AnimationState::sampleTime() const {
    const double length = data_->duration;
    if (length <= 0) return 0;
    // At the end fmod would wrap to 0 and show the first pose.
    if (complete_) return length;
    return std::fmod(time_, length);
}

void AnimationState::fadeOut(double seconds, bool pause) {
    // The first fade-out wins; later calls cannot restart or shorten it.
    if (fadingOut_) return;
    fadingIn_ = false;
    fadingOut_ = true;
    pausedFadingOut_ = pause;
    fadeOutFrom_ = weight_;
    fadeOutTime_ = std::max(0.0, seconds);
    fadeTime_ = 0;
    if (fadeOutTime_ == 0) weight_ = 0;
}

void AnimationState::advanceTime(double seconds) {
    if (seconds <= 0) return;
    bool paused = false;
    if (fadingIn_) {
        paused = pauseWhileFadingIn_;
        fadeTime_ += seconds;
        weight_ = std::min(1.0, fadeTime_ / fadeInTime_);
        if (weight_ >= 1) fadingIn_ = false;
    } else if (fadingOut_) {
        paused = pausedFadingOut_;
        fadeTime_ += seconds;
        // Starting from weight 0.4 over 2 seconds, 0.2 is left after one.
        weight_ = fadeOutTime_ > 0 ? std::max(0.0, fadeOutFrom_ * (1 - fadeTime_ / fadeOutTime_)) : 0;
    }
    if (paused || complete_ || duration_ <= 0) return;
    // Data 2 seconds long played over 4 moves 0.5 per second.
    time_ += seconds * data_->duration / duration_;
    if (playTimes_ > 0 && time_ >= playTimes_ * data_->duration) {
        time_ = playTimes_ * data_->duration;
        complete_ = true;
    }
}

}  // namespace rt
