// One animation being played by an armature: where it stands in its plays, and its weight as it
// fades in or out.
#pragma once

#include <string>

#include "runtime/skeleton/AnimationData.h"

namespace rt {

class AnimationState {
public:
    // `duration`: seconds of one play (the data's own length plays at that speed); `playTimes` 0
    // is endless; `fadeInTime` 0 starts at full weight.
    AnimationState(const AnimationData& data, double fadeInTime, double duration, int playTimes, int layer,
                   std::string group, bool pauseWhileFadingIn);

    const AnimationData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    int layer() const { return layer_; }
    const std::string& group() const { return group_; }
    double fadeInTime() const { return fadeInTime_; }
    double duration() const { return duration_; }
    int playTimes() const { return playTimes_; }

    // How much it counts in the pose, 0 to 1.
    double weight() const { return weight_; }
    bool fadingIn() const { return fadingIn_; }
    bool fadingOut() const { return fadingOut_; }
    // Faded out entirely: the armature drops it.
    bool faded() const { return fadingOut_ && weight_ <= 0; }
    // All its plays are done; it holds its last pose.
    bool isComplete() const { return complete_; }
    // Plays finished so far.
    int currentPlayTimes() const;
    // The time within the current play on the data's own clock, 0 to its length.
    double sampleTime() const;

    // Fades from the current weight to 0 over `seconds` (at once for 0), paused or not.
    void fadeOut(double seconds, bool pause);
    void advanceTime(double seconds);

private:
    const AnimationData* data_;
    double fadeInTime_, duration_;
    int playTimes_, layer_;
    std::string group_;
    bool pauseWhileFadingIn_;
    double time_ = 0;  // on the data's clock, over all plays
    double weight_;
    bool fadingIn_, fadingOut_ = false, pausedFadingOut_ = false, complete_ = false;
    double fadeTime_ = 0, fadeOutTime_ = 0, fadeOutFrom_ = 0;
};

}  // namespace rt
