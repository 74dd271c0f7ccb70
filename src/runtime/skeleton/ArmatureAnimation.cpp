/*
 * Keeps a list of running animation states sorted by layer and moves them on together. Starting
 * one first tells the states picked by the fade-out mode to fade, then drops those already faded,
 * then inserts the new state. `last_` is a bare pointer into that list, so both places that erase
 * states also clear it. The progress queries look only at that last state.
 */
#include "runtime/skeleton/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
bool fadesOut(AnimationFadeOutMode mode, const AnimationState& s, int layer, const std::string& group) {
    switch (mode) {
        case AnimationFadeOutMode::None: return false;
        case AnimationFadeOutMode::SameLayer: return s.layer() == layer;
        case AnimationFadeOutMode::SameGroup: return s.group() == group;
        case AnimationFadeOutMode::SameLayerAndGroup: return s.layer() == layer && s.group() == group;
        case AnimationFadeOutMode::All: return true;
    }
    return false;
}
}  // namespace

ArmatureAnimation::ArmatureAnimation(const ArmatureData& data) : data_(&data) {
    for (const auto& a : data.animations) names_.push_back(a.name);
}

AnimationState* ArmatureAnimation::gotoAndPlay(const std::string& name, double fadeInTime, double duration,
                                               double playTimes, int layer, const std::string& group,
                                               AnimationFadeOutMode fadeOutMode, bool pauseFadeOut, bool pauseFadeIn) {
    const AnimationData* data = data_->animation(name);
    if (!data) return nullptr;
    // NaN fails `>= 0` too, so it takes the animation's own value just as a negative does.
    const double fade = fadeInTime >= 0 ? fadeInTime : data->fadeInTime;
    const double length = duration >= 0 ? duration : data->duration;
    // Fractions are rounded to whole plays, so 2.4 gives 2 and 2.5 gives 3.
    const int plays = std::isnan(playTimes) ? data->playTimes : playTimes > 0 ? static_cast<int>(std::round(playTimes)) : 0;

    // Runs before the new state joins the list, so a mode such as All cannot fade the animation
    // being started.
    for (auto& s : states_)
        if (fadesOut(fadeOutMode, *s, layer, group)) s->fadeOut(fade, pauseFadeOut);
    std::erase_if(states_, [&](const auto& s) {
        if (!s->faded()) return false;
        if (s.get() == last_) last_ = nullptr;
        return true;
    });

    auto state = std::make_unique<AnimationState>(*data, fade, length, plays, layer, group, pauseFadeIn);
    last_ = state.get();
    lastName_ = name;
    // Also sets the states held since a stop() moving again.
    playing_ = true;
    // Kept by layer, in starting order within one.
    auto at = std::upper_bound(states_.begin(), states_.end(), layer,
                               [](int l, const std::unique_ptr<AnimationState>& s) { return l < s->layer(); });
    // upper_bound lands after equal layers: with layers 0, 0, 1 held, a new layer 0 goes in at
    // index 2.
    states_.insert(at, std::move(state));
    return last_;
}

void ArmatureAnimation::stop() { playing_ = false; }

bool ArmatureAnimation::isPlaying() const { return playing_ && last_ && !last_->isComplete(); }

bool ArmatureAnimation::isComplete() const { return last_ && last_->isComplete(); }

void ArmatureAnimation::advanceTime(double seconds) {
    // While stopped, fades stand still as well and no state is dropped.
    if (!playing_) return;
    for (auto& s : states_) s->advanceTime(seconds);
    std::erase_if(states_, [&](const auto& s) {
        if (!s->faded()) return false;
        if (s.get() == last_) last_ = nullptr;
        return true;
    });
}

}  // namespace rt
