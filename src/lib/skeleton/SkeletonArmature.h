// An armature whose animations start as timed steps: tweens that views append to or insert in
// their timelines, queued on the armature's own timeline if need be. It is on the shared world
// clock only while enabled; its first play puts it on.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/Armature.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"

namespace lib {

class SkeletonArmature : public rt::Armature {
public:
    using Step = std::shared_ptr<rt::Animation>;
    // The length of a step whose animation is endless, or has no length.
    static constexpr double ENDLESS_STEP = 0.01;

    SkeletonArmature();
    ~SkeletonArmature() override;

    // The display object to add to the view tree.
    const std::shared_ptr<rt::DisplayObjectContainer>& sprite() const { return display(); }

    // A step that starts the animation when it starts, lasting playTimes x (duration + fade-in)
    // of the values resolved as the runtime resolves them (ENDLESS_STEP when that is 0); none,
    // changing nothing, for a name the armature lacks. The runtime gets the arguments unchanged.
    std::shared_ptr<rt::Tween> play(const std::string& animationName,
                                    double playTimes = std::numeric_limits<double>::quiet_NaN(),
                                    double fadeInTime = -1, double duration = -1, int layer = 0,
                                    const std::string& group = "",
                                    rt::AnimationFadeOutMode fadeOutMode = rt::AnimationFadeOutMode::SameLayerAndGroup,
                                    bool pauseFadeOut = true, bool pauseFadeIn = true);
    // play() with endless plays.
    std::shared_ptr<rt::Tween> loop(const std::string& animationName, double fadeInTime = -1, double duration = -1,
                                    int layer = 0, const std::string& group = "",
                                    rt::AnimationFadeOutMode fadeOutMode = rt::AnimationFadeOutMode::SameLayerAndGroup,
                                    bool pauseFadeOut = true, bool pauseFadeIn = true);

    // Empties the armature's timeline (steps, labels and callbacks) and appends the steps in order;
    // queue(false, steps) appends them after what it holds. A released timeline is renewed first.
    // Null steps are skipped.
    std::shared_ptr<rt::Timeline> queue(const std::vector<Step>& steps) { return queue(true, steps); }
    std::shared_ptr<rt::Timeline> queue(bool clear, const std::vector<Step>& steps);
    const std::shared_ptr<rt::Timeline>& timeline() const { return timeline_; }

    // Stops the animation and takes the armature off the clock; it keeps its pose.
    void stop();
    // The animation is playing and the last one started bears that name.
    bool isPlaying(const std::string& animationName) const;
    bool enabled() const { return _enabled; }
    void setEnabled(bool on);

    void dispose() override;

private:
    bool _enabled = false;
    std::shared_ptr<rt::Timeline> timeline_;
};

}  // namespace lib
