/*
 * Drives one pan image through three stages on a single timeline: it pops up, shakes, then fades
 * while shrinking. The stages follow one another without a gap and the callback comes after the
 * last, at twice `time`. With `time` 0.5 the pan is full size at 0.2, shakes until 0.5 and is gone
 * at 1.0. init() has to come before playAt, which uses the image unchecked.
 */
#include "tesselgrove/view/game/animations/VKillPanAnimation.h"

#include <cmath>

#include "lib/ui/BaseAnimation.h"
#include "lib/utils/MathUtils.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/view/game/VGrid.h"

namespace tesselgrove {

using P = lib::BaseAnimation;

void VKillPanAnimation::createImages() {
    _pan = std::make_shared<rt::Image>(gridTexture("effect_zone_pan"));
    _pan->setPivotX(90);
    _pan->setPivotY(125);
    addChild(_pan);
}

void VKillPanAnimation::shake(double px, double py) {
    constexpr double reach = 0.4 * VGrid::CELL_SIZE;
    // Offsets are taken from the fixed centre and not from the pan's current place, so they never
    // add up to a drift.
    _pan->setPosition(px + lib::MathUtils::viewRandomNumber(-reach, reach), py + lib::MathUtils::viewRandomNumber(-reach, reach));
}

void VKillPanAnimation::playAt(std::int32_t x, std::int32_t y, double time, Done done) {
    const double px = std::floor(VGrid::toPixels(x)), py = std::floor(VGrid::toPixels(y));
    _pan->setPosition(px, py);
    _pan->setScale(0.3);
    _pan->setAlpha(1);
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete(completion(std::move(done))));
    timeline->insert(rt::Tween::to(_pan, 0.4 * time,
                                   rt::TweenVars()
                                       .prop(P::property(_pan, "scaleX"), 1)
                                       .prop(P::property(_pan, "scaleY"), 1)
                                       .ease(&rt::Ease::cubicOut)),
                     0);
    std::weak_ptr<VAnimation> weak = me();
    // This tween changes no property; it serves as a clock that calls shake on each update. The
    // weak pointer keeps the callback from prolonging the animation's life.
    timeline->insert(rt::Tween::to(_pan, 0.6 * time, rt::TweenVars().onUpdate([weak, px, py] {
        if (auto a = weak.lock()) std::static_pointer_cast<VKillPanAnimation>(a)->shake(px, py);
    })),
                     0.4 * time);
    // Also brings x and y back to the centre, from wherever the last shake left the pan.
    timeline->insert(rt::Tween::to(_pan, time,
                                   rt::TweenVars()
                                       .prop(P::property(_pan, "alpha"), 0)
                                       .prop(P::property(_pan, "x"), px)
                                       .prop(P::property(_pan, "y"), py)
                                       .prop(P::property(_pan, "scaleX"), 0.5)
                                       .prop(P::property(_pan, "scaleY"), 0.5)),
                     time);
}

}  // namespace tesselgrove
