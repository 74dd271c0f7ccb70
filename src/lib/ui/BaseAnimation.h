// An effect on a display object: one tween from its current values to a to-state, which a view
// can play, pause, stop (back to the from-state) and play again without keeping the tween.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"

namespace lib {

// Property names ("x", "y", "pivotX", "pivotY", "scaleX", "scaleY", "rotation", "alpha") to values.
using AnimationState = std::map<std::string, double>;

class BaseAnimation {
public:
    BaseAnimation(std::shared_ptr<rt::DisplayObject> target, AnimationState from, AnimationState to,
                  double time = 1, rt::EaseFunction ease = nullptr);
    virtual ~BaseAnimation();
    BaseAnimation(const BaseAnimation&) = delete;
    BaseAnimation& operator=(const BaseAnimation&) = delete;

    // Starts a tween to the to-state when there is none, else resumes it; returns it.
    virtual std::shared_ptr<rt::Animation> play();
    // Kills and forgets the tween, if any, and puts the target in the from-state.
    void stop();
    void pause();
    // A tween exists and is not paused (a finished once-tween counts until stop).
    bool playing() const;

    // A tween property of `target` by name; an unknown name throws.
    static rt::TweenProperty property(const std::shared_ptr<rt::DisplayObject>& target,
                                      const std::string& key);
    // Sets each property of the state on the target at once.
    static void apply(rt::DisplayObject& target, const AnimationState& state);

    std::shared_ptr<rt::DisplayObject> target;
    AnimationState from;
    AnimationState to;
    // Options of the to-state's tween.
    int toRepeat = 0;
    bool toYoyo = false;
    double time;
    rt::EaseFunction ease;

protected:
    std::shared_ptr<rt::Animation> tween_;
};

}  // namespace lib
