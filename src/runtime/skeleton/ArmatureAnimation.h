// The animation component of an armature: its animations by name, and the ones playing, started
// with gotoAndPlay, which cross-fades from those playing before.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/AnimationFadeOutMode.h"
#include "runtime/skeleton/AnimationState.h"
#include "runtime/skeleton/ArmatureData.h"

namespace rt {

class ArmatureAnimation {
public:
    explicit ArmatureAnimation(const ArmatureData& data);

    // The names of the armature's animations, in the file's order.
    const std::vector<std::string>& animationList() const { return names_; }
    // None for a name the armature lacks.
    const AnimationData* animationData(const std::string& name) const { return data_->animation(name); }

    // Starts the animation. A negative or NaN fadeInTime or duration, and a NaN playTimes, take
    // the animation's own; a negative playTimes is endless like 0. The animations playing that
    // fadeOutMode picks fade out over the same fade-in time (paused with pauseFadeOut); the new
    // one stands still while it fades in with pauseFadeIn. A name the armature lacks changes
    // nothing and gives none.
    AnimationState* gotoAndPlay(const std::string& name, double fadeInTime = -1, double duration = -1,
                                double playTimes = std::numeric_limits<double>::quiet_NaN(), int layer = 0,
                                const std::string& group = "",
                                AnimationFadeOutMode fadeOutMode = AnimationFadeOutMode::SameLayerAndGroup,
                                bool pauseFadeOut = true, bool pauseFadeIn = true);
    // Freezes every animation where it stands; the pose stays.
    void stop();
    // The last animation started goes on and has plays left.
    bool isPlaying() const;
    // The last animation started has played all its plays.
    bool isComplete() const;
    const std::string& lastAnimationName() const { return lastName_; }
    // The last animation started, while it is still held.
    const AnimationState* lastAnimationState() const { return last_; }
    // Every animation held, the lower layers first.
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    void advanceTime(double seconds);

private:
    const ArmatureData* data_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<AnimationState>> states_;
    AnimationState* last_ = nullptr;
    std::string lastName_;
    bool playing_ = false;
};

}  // namespace rt
