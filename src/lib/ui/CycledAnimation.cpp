/*
 * Hands its settings to the base animation, using the sine ease when none is given, then sets
 * endless back-and-forth repetition and stops.
 */
#include "lib/ui/CycledAnimation.h"

#include <utility>

namespace lib {

CycledAnimation::CycledAnimation(std::shared_ptr<rt::DisplayObject> target, AnimationState from,
                                 AnimationState to, double time, rt::EaseFunction ease)
    : BaseAnimation(std::move(target), std::move(from), std::move(to), time,
                    ease ? ease : rt::Ease::sineInOut) {
    toRepeat = -1;
    toYoyo = true;
    stop();
}

}  // namespace lib
