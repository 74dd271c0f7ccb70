/*
 * Swaps the ice to its cracked picture at once, then tweens it away with random length, turn and
 * drop so that neighbouring cells differ.
 */
#include "cobblewick/view/gems/VIceCB.h"

#include "lib/ui/BaseAnimation.h"
#include "lib/utils/MathUtils.h"
#include "runtime/tween/Tween.h"

namespace cobblewick {

void VIceCB::die(double time) {
    show("cell_ice_broken_simple");
    const double d = lib::MathUtils::viewRandomNumber(0.5 * time, time);
    const double turn = lib::MathUtils::viewRandomNumber(-0.3 * lib::MathUtils::PI, 0.3 * lib::MathUtils::PI);
    const double drop = lib::MathUtils::viewRandomInt(35, 70);
    auto self = me();
    using lib::BaseAnimation;
    // The delay fills up the rest of time, so every piece ends together: for time 1 and d 0.6 it
    // waits 0.4 and ends at 1.
    rt::Tween::to(self, d,
                  rt::TweenVars()
                      .prop(BaseAnimation::property(self, "scaleX"), 0)
                      .prop(BaseAnimation::property(self, "scaleY"), 0)
                      .prop(BaseAnimation::property(self, "rotation"), turn)
                      .prop(BaseAnimation::property(self, "y"), y() + drop)
                      .ease(&rt::Ease::cubicIn)
                      .delay(time - d));
}

}  // namespace cobblewick
