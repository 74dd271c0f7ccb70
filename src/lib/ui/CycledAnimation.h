// An animation that runs back and forth for ever, by default with a sine ease-in-out. It starts
// stopped, with the target in the from-state.
#pragma once

#include "lib/ui/BaseAnimation.h"

namespace lib {

class CycledAnimation : public BaseAnimation {
public:
    CycledAnimation(std::shared_ptr<rt::DisplayObject> target, AnimationState from, AnimationState to,
                    double time = 1, rt::EaseFunction ease = nullptr);
};

}  // namespace lib
