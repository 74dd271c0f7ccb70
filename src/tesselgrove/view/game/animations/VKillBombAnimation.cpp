/*
 * Plays a single centred star through one timeline of three tweens: a turn over the whole length,
 * a growth at the start and a flash at the end. Play only picks the length, turn and easing and
 * leaves the rest to spin, which a subclass can call with other values.
 */
#include "tesselgrove/view/game/animations/VKillBombAnimation.h"

#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"

namespace tesselgrove {

using P = lib::BaseAnimation;

VKillBombAnimation::VKillBombAnimation(VGrid* vgrid) : _vgrid(vgrid) {
    _center = std::make_shared<lib::Image>(gridTexture("effect_bomb_center"));
    // The star turns and grows about the effect's own origin.
    _center->centerPivot();
    addChild(_center);
}

void VKillBombAnimation::spin(double length, double rotation, rt::EaseFunction ease, Done done) {
    // The last run ended at scale 3 and alpha 0, so a replay must start from fresh values.
    _center->setScale(0);
    _center->setRotation(0);
    _center->setAlpha(1);
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete(completion(std::move(done))));
    timeline->insert(rt::Tween::to(_center, length, rt::TweenVars().prop(P::property(_center, "rotation"), rotation).ease(ease)),
                     0);
    timeline->insert(rt::Tween::to(_center, 0.4 * length,
                                   rt::TweenVars()
                                       .prop(P::property(_center, "scaleX"), 1)
                                       .prop(P::property(_center, "scaleY"), 1)
                                       .ease(&rt::Ease::cubicIn)),
                     0);
    // Both scale tweens drive the same properties and must not overlap. With length 1.5 the star
    // grows until 0.6, holds until 1.2 and flashes out by 1.5.
    timeline->insert(rt::Tween::to(_center, 0.2 * length,
                                   rt::TweenVars()
                                       .prop(P::property(_center, "scaleX"), 3)
                                       .prop(P::property(_center, "scaleY"), 3)
                                       .prop(P::property(_center, "alpha"), 0)
                                       .ease(&rt::Ease::cubicIn)),
                     0.8 * length);
}

void VKillBombAnimation::play(double time, Done done) {
    // Five turns over three times the time.
    spin(3 * time, 10 * std::numbers::pi, &rt::Ease::cubicInOut, std::move(done));
}

}  // namespace tesselgrove
