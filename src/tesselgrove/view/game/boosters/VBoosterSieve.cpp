/*
 * Plays the sieve booster as one timeline over a fixed cell of the board. init builds a shadow and
 * a sieve picture, and updateShadow copies the sieve's place and transform to the shadow. play
 * resets both through add, then queues the growth, three swings with their sounds and the removal
 * call. Positions come from place and lengths from mScale, so the motion fits the board's place
 * and scale.
 */
#include "tesselgrove/view/game/boosters/VBoosterSieve.h"

#include "lib/ui/Image.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

// Seconds per swing. play starts the swings at 0.3, 0.7 and 1.1, so a new length here needs new
// start times there.
constexpr double SWING = 0.4;

}  // namespace

VBoosterSieve::VBoosterSieve(const std::shared_ptr<VGame>& vgame) : VBoosterAnimation(vgame) {}

void VBoosterSieve::init() {
    _shadow = shadowImage("effect_sieve");
    _image = gridImage("effect_sieve");
    for (const auto& picture : {_shadow, _image}) {
        picture->centerPivot();
        addChild(picture);
    }
}

void VBoosterSieve::updateShadow() {
    const double offset = 70 * mScale();
    _shadow->setPosition(_image->x() + offset, _image->y() + offset);
    _shadow->setRotation(_image->rotation());
    _shadow->setScaleX(_image->scaleX());
    _shadow->setScaleY(_image->scaleY());
}

VBoosterSieve::Point VBoosterSieve::place() const {
    auto vgame = _vgame.lock();
    if (!vgame) return {};
    const VGrid& b = *vgame->vgrid();
    return {b.x() + b.scaleX() * VGrid::toPixels(CELL_X), b.y() + b.scaleY() * VGrid::toPixels(CELL_Y)};
}

void VBoosterSieve::add() {
    if (_timeline) _timeline->kill();
    setVisible(true);
    const Point P = place();
    _image->setRotation(degrees(-18));
    _image->setScale(0);
    _image->setPosition(P.x, P.y);
    updateShadow();
}

void VBoosterSieve::remove() {
    rt::TweenVars away = rt::TweenVars().ease(&rt::Ease::backIn).onComplete(hideCall());
    follow(_image, timeSet().transitionMedium, scaleTo(away, _image, 0));
}

void VBoosterSieve::swing(rt::Timeline& timeline, const std::shared_ptr<rt::DisplayObject>& target, double at,
                          double up, double down, double turn, bool shadowFollows) {
    const Point P = place();
    const double m = mScale();
    rt::TweenVars vars = rt::TweenVars()
                             .through(property(target, "x"), {P.x}, P.x)
                             .through(property(target, "y"), {P.y + up * m}, P.y + down * m)
                             .prop(property(target, "rotation"), degrees(turn));
    timeline.insert(shadowFollows ? follow(target, SWING, std::move(vars))
                                  : rt::Tween::to(target, SWING, std::move(vars)),
                    at);
}

void VBoosterSieve::play(const rt::Value&) {
    add();
    const double m = mScale();
    rt::Timeline& tl = newTimeline();
    rt::TweenVars grow = rt::TweenVars().ease(&rt::Ease::backOut);
    tl.insert(follow(_image, 0.3, scaleTo(grow, _image, m)), 0);
    swing(tl, _image, 0.3, -100, 30, 18, true);
    tl.insertCall(soundCall(AssetHelper::SOUND_SIEVE), 0.4);
    swing(tl, _image, 0.7, -90, 10, -18, true);
    tl.insertCall(soundCall(AssetHelper::SOUND_SIEVE), 0.8);
    swing(tl, _image, 1.1, -110, 0, 0, true);
    tl.insertCall(soundCall(AssetHelper::SOUND_SIEVE), 1.2);
    // The last swing ends at 1.1 + 0.4 = 1.5, so the sieve rests for half a second before it
    // shrinks.
    tl.insertCall(removeCall(), 2.0);
}

}  // namespace tesselgrove
