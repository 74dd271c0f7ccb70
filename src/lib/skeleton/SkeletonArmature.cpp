/*
 * Wraps skeleton animations as tweens so that they can be placed in timelines. play builds a tween
 * that covers the animation's length and launches it from the start callback, and queue lines such
 * steps up on the armature's own timeline. play, stop and dispose all go through setEnabled, which
 * keeps the shared world clock in step with _enabled.
 */
#include "lib/skeleton/SkeletonArmature.h"

#include <cmath>

#include "runtime/skeleton/WorldClock.h"

namespace lib {

SkeletonArmature::SkeletonArmature() : timeline_(rt::Timeline::create()) {}

SkeletonArmature::~SkeletonArmature() = default;

std::shared_ptr<rt::Tween> SkeletonArmature::play(const std::string& animationName, double playTimes,
                                                  double fadeInTime, double duration, int layer,
                                                  const std::string& group, rt::AnimationFadeOutMode fadeOutMode,
                                                  bool pauseFadeOut, bool pauseFadeIn) {
    const rt::AnimationData* data = animation().animationData(animationName);
    if (!data) return nullptr;
    // The armature goes on the clock when the step is built, not when it starts; the start
    // callback does not enable it.
    setEnabled(true);
    const double fade = fadeInTime >= 0 ? fadeInTime : data->fadeInTime;
    const double length = duration >= 0 ? duration : data->duration;
    const double plays = std::isnan(playTimes) ? data->playTimes : playTimes;
    // Two plays of length 1.5 with a fade of 0.25 give 2 * 1.75 = 3.5.
    double stepLength = plays * (length + fade);
    // The negated comparison catches NaN as well as 0 and negative lengths.
    if (!(stepLength > 0)) stepLength = ENDLESS_STEP;

    // Held weakly because the armature may own the timeline that holds this step; a step starting
    // after the armature is gone does nothing.
    std::weak_ptr<rt::Armature> weak = weak_from_this();
    auto start = [weak, animationName, fadeInTime, duration, playTimes, layer, group, fadeOutMode, pauseFadeOut,
                  pauseFadeIn] {
        if (auto self = weak.lock())
            self->animation().gotoAndPlay(animationName, fadeInTime, duration, playTimes, layer, group, fadeOutMode,
                                          pauseFadeOut, pauseFadeIn);
    };
    return rt::Tween::to(shared_from_this(), stepLength, rt::TweenVars().onStart(start));
}

std::shared_ptr<rt::Tween> SkeletonArmature::loop(const std::string& animationName, double fadeInTime,
                                                  double duration, int layer, const std::string& group,
                                                  rt::AnimationFadeOutMode fadeOutMode, bool pauseFadeOut,
                                                  bool pauseFadeIn) {
    // Zero plays also make the computed length 0, so the step lasts ENDLESS_STEP whatever the
    // duration and fade.
    return play(animationName, 0, fadeInTime, duration, layer, group, fadeOutMode, pauseFadeOut, pauseFadeIn);
}

std::shared_ptr<rt::Timeline> SkeletonArmature::queue(bool clear, const std::vector<Step>& steps) {
    if (!timeline_ || timeline_->isReleased()) timeline_ = rt::Timeline::create();
    if (clear) {
        timeline_->clear();
        // Callbacks set for the former queue would otherwise fire for the new steps.
        for (auto e : {rt::TweenEvent::Start, rt::TweenEvent::Update, rt::TweenEvent::Complete})
            timeline_->setCallback(e, {});
    }
    for (const auto& step : steps) timeline_->append(step);
    return timeline_;
}

void SkeletonArmature::stop() {
    setEnabled(false);
    animation().stop();
}

bool SkeletonArmature::isPlaying(const std::string& animationName) const {
    return animation().isPlaying() && animation().lastAnimationName() == animationName;
}

// The contains checks keep repeated calls from adding or removing the armature twice. Enabling
// needs an armature owned by a shared pointer, since the clock is given shared_from_this().
void SkeletonArmature::setEnabled(bool on) {
    _enabled = on;
    rt::WorldClock& clock = rt::WorldClock::clock();
    if (on && !clock.contains(this))
        clock.add(shared_from_this());
    else if (!on && clock.contains(this))
        clock.remove(this);
}

void SkeletonArmature::dispose() {
    setEnabled(false);
    if (timeline_) timeline_->kill();
    rt::Armature::dispose();
}

}  // namespace lib
