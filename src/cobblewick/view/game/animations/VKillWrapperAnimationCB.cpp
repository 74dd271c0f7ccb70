/*
 * Breaks a wrapper into three pieces that fly out and fade. The constructor makes the pictures
 * once, and playAt resets them before each run. _parts and _angles are matched by index, and one
 * shared timeline reports the end through completion.
 */
#include "cobblewick/view/game/animations/VKillWrapperAnimationCB.h"

#include <cmath>
#include <numbers>
#include <string>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/view/game/VGrid.h"

namespace cobblewick {

using tesselgrove::VGrid;

VKillWrapperAnimationCB::VKillWrapperAnimationCB(VGrid* vgrid)
    : VKillWrapperAnimation(vgrid),
      _angles{-std::numbers::pi / 2, std::numbers::pi / 4, 3 * std::numbers::pi / 4} {
    // One part for each entry of _angles; a fourth would make playAt read past that array.
    for (int i = 1; i <= 3; ++i) {
        auto part = std::make_shared<lib::Image>(gridTexture("wrapper_broken" + std::to_string(i)));
        // With the pivot at its centre, a piece's position means its middle, so all three start
        // from the same point.
        part->setPivotX(part->width() / 2);
        part->setPivotY(part->height() / 2);
        addChild(part);
        _parts.push_back(part);
    }
}

void VKillWrapperAnimationCB::playAt(std::int32_t x, std::int32_t y, double time, Done complete) {
    using P = lib::BaseAnimation;
    constexpr double reach = 30;
    const double px = VGrid::toPixels(x), py = VGrid::toPixels(y);
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete(completion(std::move(complete))));
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        const auto& part = _parts[i];
        part->setPosition(px, py);
        part->setScale(1);
        // The previous run left the pieces transparent and away from their start.
        part->setAlpha(1);
        // y grows downward, so -pi / 2 takes the first piece to (px, py - 30) and pi / 4 takes the
        // second to about (px + 21, py + 21).
        timeline->insert(rt::Tween::to(part, time,
                                       rt::TweenVars()
                                           .prop(P::property(part, "x"), px + reach * std::cos(_angles[i]))
                                           .prop(P::property(part, "y"), py + reach * std::sin(_angles[i]))
                                           .prop(P::property(part, "alpha"), 0)
                                           .ease(&rt::Ease::cubicOut)),
                         0);
    }
}

}  // namespace cobblewick
