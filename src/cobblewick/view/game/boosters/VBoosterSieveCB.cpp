/*
 * Plays the sieve booster on one timeline that moves the whole container and its two door images.
 * init makes the doors once; play goes through add, which stops the previous timeline and has
 * reset restore the starting pose. Every step is then inserted at a fixed second, so a changed
 * duration means shifting the later starts by hand.
 */
#include "cobblewick/view/game/boosters/VBoosterSieveCB.h"

#include <cmath>
#include <cstdint>

#include "lib/ui/Image.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

using tesselgrove::AssetHelper;

VBoosterSieveCB::VBoosterSieveCB(const std::shared_ptr<tesselgrove::VGame>& vgame) : VBoosterSieve(vgame) {}

void VBoosterSieveCB::init() {
    VBoosterSieve::init();
    _doorClosed = gridImage("effect_sieve_close");
    _doorClosed->setPivotY(std::floor(_doorClosed->height() / 2));
    addChild(_doorClosed);
    _doorOpen = gridImage("effect_sieve_open");
    // With the pivot on its right edge, the open door unfolds leftward while that edge stays put.
    _doorOpen->setPivotX(_doorOpen->width());
    _doorOpen->setPivotY(std::floor(_doorOpen->height() / 2));
    _doorOpen->setScaleX(0);
    addChild(_doorOpen);
}

void VBoosterSieveCB::reset() {
    const Point P = place();
    setRotation(0);
    setPosition(P.x, P.y);
    // Half the width is cut to a whole pixel: a width of 85 gives left = -42.
    const double left = -static_cast<double>(static_cast<std::int64_t>(_image->width()) >> 1);
    _doorClosed->setPosition(left + 17, 4);
    _doorClosed->setScaleX(1);
    _doorOpen->setPosition(left + 27, 3);
    _doorOpen->setScaleX(0);
}

void VBoosterSieveCB::add() {
    // A timeline still running would go on writing the scale and rotation that are set below.
    if (_timeline) _timeline->kill();
    setVisible(true);
    reset();
    setScale(0);
    updateShadow();
}

void VBoosterSieveCB::remove() {
    auto self = std::static_pointer_cast<VBoosterSieveCB>(shared_from_this());
    rt::TweenVars away = rt::TweenVars().ease(&rt::Ease::backIn).onComplete(hideCall());
    rt::Tween::to(self, timeSet().transitionMedium, scaleTo(away, self, 0));
}

void VBoosterSieveCB::play(const rt::Value&) {
    add();
    auto self = std::static_pointer_cast<VBoosterSieveCB>(shared_from_this());
    const auto fold = [](const std::shared_ptr<lib::Image>& door, double scaleX, double duration,
                         rt::EaseFunction ease) {
        return rt::Tween::to(door, duration,
                             rt::TweenVars().prop(property(door, "scaleX"), scaleX).ease(ease));
    };
    rt::Timeline& tl = newTimeline();
    rt::TweenVars grow = rt::TweenVars().ease(&rt::Ease::backOut);
    tl.insert(rt::Tween::to(self, 0.3, scaleTo(grow, self, mScale())), 0);
    // The doors take turns: the closed one is flat at 0.35, just as the open one starts to widen,
    // and that ends at 0.45 with the first swing. The reverse runs from 2.55 to 2.7.
    tl.insert(fold(_doorClosed, 0, 0.05, &rt::Ease::cubicIn), 0.3);
    tl.insert(fold(_doorOpen, 1, 0.1, &rt::Ease::cubicOut), 0.35);
    swing(tl, self, 0.45, -100, 30, 18, false);
    tl.insertCall(soundCall(AssetHelper::SOUND_SIEVE), 0.95);
    swing(tl, self, 0.95, -90, 10, -18, false);
    swing(tl, self, 1.35, -110, 0, 0, false);
    tl.insert(fold(_doorOpen, 0, 0.1, &rt::Ease::cubicIn), 2.55);
    tl.insert(fold(_doorClosed, 1, 0.05, &rt::Ease::cubicOut), 2.65);
    tl.insertCall(removeCall(), 3.2);
}

}  // namespace cobblewick
