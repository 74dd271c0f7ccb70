/*
 * Moves a fork and its shadow between a point at the screen's bottom edge, a rest point and the
 * tapped gem. Selection slides it up to the rest point; a play works out its points first, then
 * runs approach, strike, pull back and return on one timeline, whose end calls remove() to slide
 * it out and hide it. For most of the way the shadow is recomputed from the fork, but around the
 * strike it has tweens of its own.
 */
#include "tesselgrove/view/game/boosters/VBoosterFork.h"

#include <cmath>

#include "lib/ui/Image.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

VBoosterFork::VBoosterFork(const std::shared_ptr<VGame>& vgame) : VBoosterAnimation(vgame) {}

void VBoosterFork::init() {
    _shadow = shadowImage("booster_fork_animation");
    _image = gridImage("booster_fork_animation");
    // The shadow comes first so that it is drawn beneath the fork.
    for (const auto& picture : {_shadow, _image}) {
        picture->setPivotX(std::floor(picture->width() / 2));
        picture->setRotation(degrees(10));
        addChild(picture);
    }
}

void VBoosterFork::updateShadow() {
    _shadow->setPosition(_image->x() + SHADOW, _image->y() + SHADOW);
    _shadow->setRotation(_image->rotation());
}

void VBoosterFork::add() {
    // A play still running would otherwise reach its end and take the newly selected fork away.
    if (_timeline) _timeline->kill();
    setVisible(true);
    const double m = mScale(), H = screenHeight();
    _image->setScale(m);
    _shadow->setScale(m);
    const double w = _image->width(), h = _image->height();
    _image->setPosition(1.5 * w, H);
    updateShadow();
    // With a fork of 100 by 300 on a screen 1000 high, it slides from (150, 1000) to (200, 820).
    follow(_image, timeSet().transitionMedium, moveTo(_image, 2 * w, H - 0.6 * h));
}

void VBoosterFork::remove() {
    follow(_image, timeSet().transitionMedium,
           moveTo(_image, 1.5 * _image->width(), screenHeight()).onComplete(hideCall()));
}

std::optional<VBoosterFork::Stab> VBoosterFork::stab(const rt::Value& data) const {
    auto vgame = _vgame.lock();
    auto gem = data.isObject() ? data.get("gem").as<Gem>() : nullptr;
    if (!vgame || !gem) return std::nullopt;
    Stab s;
    // The same point add() slides to, cut to whole pixels; the two formulas have to stay in step.
    s.rest = {whole(2 * _image->width()), whole(screenHeight() - 0.6 * _image->height())};
    s.gem = {whole(vgame->toPixelsX(gem->gridX)), whole(vgame->toPixelsY(gem->gridY))};
    // The angle looks from the gem back to the rest point, so the fork draws back along the line
    // it came by. With the gem at (300, 200) and the rest point at (300, 800) the approach point
    // is (300, 270).
    const double theta = std::atan2(s.rest.y - s.gem.y, s.rest.x - s.gem.x);
    s.approach = {whole(s.gem.x + SHADOW * std::cos(theta)), whole(s.gem.y + SHADOW * std::sin(theta))};
    return s;
}

void VBoosterFork::play(const rt::Value& data) {
    const auto points = stab(data);
    // Returns before newTimeline(), so data without a gem leaves any earlier timeline untouched.
    if (!points) return;
    const auto [R, G, A] = *points;
    const double F = timeSet().gameBoosterFork;
    rt::Timeline& tl = newTimeline();
    tl.insert(
        follow(
            _image, 0.4 * F,
            moveTo(_image, A.x, A.y).prop(property(_image, "rotation"), degrees(30)).ease(&rt::Ease::linear)),
        0);
    // Both pictures go to the same point, so the shadow closes up with the fork as it hits.
    // follow() would not do here, as it would hold the shadow at its offset.
    for (const auto& picture : {_image, _shadow})
        tl.insert(rt::Tween::to(picture, 0.3 * F, moveTo(picture, G.x, G.y).ease(&rt::Ease::quadIn)),
                  0.4 * F);
    // Slightly ahead of the hit, which comes at 0.7 F.
    tl.insertCall(soundCall(AssetHelper::SOUND_FORK), 0.63 * F);
    tl.insert(rt::Tween::to(_image, 0.3 * F, moveTo(_image, A.x, A.y).ease(&rt::Ease::quadOut)), 0.7 * F);
    // Ends at the usual offset from the fork, so the shadow does not jump when follow() takes over
    // again at 1.2 F.
    tl.insert(
        rt::Tween::to(_shadow, 0.3 * F, moveTo(_shadow, A.x + SHADOW, A.y + SHADOW).ease(&rt::Ease::quadIn)),
        0.7 * F);
    tl.insert(follow(_image, 0.7 * F,
                     moveTo(_image, R.x, R.y)
                         .prop(property(_image, "rotation"), degrees(10))
                         .onComplete(removeCall())),
              1.2 * F);
}

}  // namespace tesselgrove
