/*
 * Drives the fork, its shadow and a ring through selection, use and dismissal. init must come
 * first, since add and play use the ring it makes. add brings the fork in, and play puts the lift,
 * stab, shake, pull-back and return on one timeline that finishes with removeCall. In the stab and
 * the pull-back the shadow has tweens of its own beside the fork's.
 */
#include "cobblewick/view/game/boosters/VBoosterForkCB.h"

#include <algorithm>
#include <cmath>

#include "lib/ui/Image.h"
#include "lib/utils/MathUtils.h"
#include "runtime/display/BlendMode.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

using tesselgrove::AssetHelper;

VBoosterForkCB::VBoosterForkCB(const std::shared_ptr<tesselgrove::VGame>& vgame) : VBoosterFork(vgame) {}

void VBoosterForkCB::init() {
    VBoosterFork::init();
    // The pivot goes to the texture's lower edge, so positions and turns refer to that end.
    for (const auto& picture : {_shadow, _image})
        picture->setPivotY(picture->texture() ? std::floor(picture->texture()->height()) : 0);
    _ring = gridImage("effect_ring");
    _ring->setBlendMode(rt::BlendMode::Screen);
    _ring->centerPivot();
    _ring->setVisible(false);
    addChild(_ring);
}

void VBoosterForkCB::updateShadow() {
    VBoosterFork::updateShadow();
    _shadow->setScaleX(_image->scaleX());
    _shadow->setScaleY(_image->scaleY());
}

double VBoosterForkCB::boardX(double share) const {
    auto vgame = _vgame.lock();
    // A board at x = 100 and 500 wide gives 300 for a share of 0.4; without a game view the result
    // is 0.
    return vgame ? vgame->vgrid()->x() + share * vgame->vgrid()->width() : 0;
}

void VBoosterForkCB::add() {
    // A timeline still running would go on moving the pictures placed below, and may have left the
    // ring showing.
    if (_timeline) _timeline->kill();
    _ring->setVisible(false);
    setVisible(true);
    const double m = mScale(), H = screenHeight();
    _image->setScale(m);
    _shadow->setScale(m);
    _image->setRotation(degrees(10));
    // Read after the scale is set, so the distances below follow the fork's size on screen.
    const double h = _image->height();
    _image->setPosition(boardX(0.4), H + h);
    updateShadow();
    follow(_image, timeSet().transitionMedium, moveTo(_image, boardX(0.8), H + 0.2 * h));
}

void VBoosterForkCB::remove() {
    follow(_image, timeSet().transitionMedium,
           moveTo(_image, boardX(0.4), screenHeight() + 2 * _image->height()).onComplete(hideCall()));
}

void VBoosterForkCB::shake() {
    // Each turn adds to the current rotation, so the angle wanders; the return tween in play
    // brings it back to 10 degrees.
    _image->setRotation(_image->rotation() + degrees(lib::MathUtils::viewRandomNumber(-3, 3)));
    updateShadow();
}

void VBoosterForkCB::play(const rt::Value& data) {
    const auto points = stab(data);
    if (!points) return;
    const auto [R, G, A] = *points;
    const double lift = 0.8 * G.y;
    // 288 degrees points up and slightly right. G.y = 500 gives a lift of 400 and an L about 124
    // right of G and 380 above it, so L stays below the screen's top for a positive G.y.
    const Point L{whole(G.x + lift * std::cos(degrees(288))), whole(G.y + lift * std::sin(degrees(288)))};
    const double F = timeSet().gameBoosterFork;
    _ring->setPosition(G.x, G.y);
    _ring->setAlpha(1);
    _ring->setScale(0);
    _ring->setVisible(true);

    // Weak, so the shake callback neither keeps the fork alive nor touches it once it is gone.
    std::weak_ptr<VBoosterForkCB> weak = std::static_pointer_cast<VBoosterForkCB>(shared_from_this());
    rt::Timeline& tl = newTimeline();
    tl.insert(follow(_image, 0.4 * F,
                     moveTo(_image, L.x, L.y)
                         .prop(property(_image, "rotation"), degrees(30))
                         .ease(&rt::Ease::cubicOut)),
              0);
    // Starts 0.3 s before the lift ends, but not before 0: F = 0.5 would give -0.1.
    tl.insertCall(soundCall(AssetHelper::SOUND_FORK), std::max(0.0, 0.4 * F - 0.3));
    for (const auto& picture : {_image, _shadow}) {
        auto stab = moveTo(picture, G.x, G.y).ease(&rt::Ease::quadIn);
        tl.insert(rt::Tween::to(picture, 0.05 * F, scaleTo(stab, picture, 0.6)), 0.4 * F + 0.2);
    }
    // With F = 1 the lift ends at 0.4, the stab runs from 0.6 to 0.65, the shake to 0.95, the
    // pull-back to 1.35 and the return from 1.55 to 2.25.
    const double stabbed = 0.45 * F + 0.2;
    // This tween changes no property; it only calls shake on its updates.
    tl.insert(rt::Tween::to(_image, 0.3 * F, rt::TweenVars().onUpdate([weak] {
                  if (auto self = weak.lock()) self->shake();
              })),
              stabbed);
    auto spread = rt::TweenVars().prop(property(_ring, "alpha"), 0).ease(&rt::Ease::quadOut);
    tl.insert(rt::Tween::to(_ring, 0.3 * F, scaleTo(spread, _ring, 2)), stabbed);
    const Point shadowA{A.x + SHADOW, A.y + SHADOW};
    for (const auto& [picture, to] : {std::pair{_image, A}, std::pair{_shadow, shadowA}}) {
        auto back = moveTo(picture, to.x, to.y).ease(&rt::Ease::quadIn);
        tl.insert(rt::Tween::to(picture, 0.4 * F, scaleTo(back, picture, 1)), 0.75 * F + 0.2);
    }
    tl.insert(follow(_image, 0.7 * F,
                     moveTo(_image, R.x, R.y)
                         .prop(property(_image, "rotation"), degrees(10))
                         .onComplete(removeCall())),
              1.35 * F + 0.2);
}

}  // namespace cobblewick
