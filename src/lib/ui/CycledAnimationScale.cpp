/*
 * Turns a single scale factor into the from- and to-states of a cycled animation, with the same
 * value on both axes.
 */
#include "lib/ui/CycledAnimationScale.h"

#include <utility>

namespace lib {

CycledAnimationScale::CycledAnimationScale(std::shared_ptr<rt::DisplayObject> target, double fromScale,
                                           double toScale, double time, rt::EaseFunction ease)
    : CycledAnimation(std::move(target), {{"scaleX", fromScale}, {"scaleY", fromScale}},
                      {{"scaleX", toScale}, {"scaleY", toScale}}, time, ease) {}

// Only the stored state is written; the target's scale is not touched here.
void CycledAnimationScale::setFromScale(double scale) { from["scaleX"] = from["scaleY"] = scale; }

void CycledAnimationScale::setToScale(double scale) { to["scaleX"] = to["scaleY"] = scale; }

}  // namespace lib
