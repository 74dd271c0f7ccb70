/*
 * Gives the booster animations their shared tools: pictures from the board's atlas, tweens that
 * drag a shadow along, callbacks for timelines and the screen's measures. A subclass fills one
 * timeline per play and ends it with a callback to remove(), which in turn can end in hide(). The
 * game screen is held weakly and looked up at each use, so the measures fall back to neutral
 * values once it has gone. The tween and callback helpers need an object already owned by a
 * shared_ptr, so they cannot be used in a constructor.
 */
#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

VBoosterAnimation::VBoosterAnimation(const std::shared_ptr<VGame>& vgame) : _vgame(vgame) {
    setTouchable(false);
    setVisible(false);
}

VBoosterAnimation::~VBoosterAnimation() {
    // Stops tweens that would otherwise go on moving the pictures after their owner has gone.
    if (_timeline) _timeline->kill();
}

void VBoosterAnimation::hide() {
    setVisible(false);
}

void VBoosterAnimation::play(const rt::Value&) {}

std::shared_ptr<lib::Image> VBoosterAnimation::gridImage(const std::string& region, bool trilinear) const {
    const VGameHost* h = host();
    // Without a host the image is still made, with a null texture, so callers get a non-null
    // pointer either way.
    return std::make_shared<lib::Image>(h ? h->gridTexture(region) : nullptr, trilinear);
}

std::shared_ptr<lib::Image> VBoosterAnimation::shadowImage(const std::string& region) const {
    auto shadow = gridImage(region, false);
    shadow->setColor(0);
    shadow->setAlpha(0.6);
    return shadow;
}

std::shared_ptr<rt::Tween> VBoosterAnimation::follow(const std::shared_ptr<rt::DisplayObject>& target,
                                                     double duration, rt::TweenVars vars) {
    // Held weakly because the tween may sit in this object's own timeline; a strong pointer there
    // would close a cycle and keep both alive.
    std::weak_ptr<VBoosterAnimation> weak = std::static_pointer_cast<VBoosterAnimation>(shared_from_this());
    vars.onUpdate([weak] {
        if (auto self = weak.lock()) self->updateShadow();
    });
    return rt::Tween::to(target, duration, std::move(vars));
}

rt::Timeline& VBoosterAnimation::newTimeline() {
    // The old timeline has to stop first, or two plays would drive the same pictures at once.
    if (_timeline) _timeline->kill();
    _timeline = rt::Timeline::create();
    return *_timeline;
}

void VBoosterAnimation::playSound(const std::string& name) const {
    if (const VGameHost* h = host(); h && h->assetHelper) h->assetHelper->playSound(name);
}

rt::TweenCallback VBoosterAnimation::soundCall(const std::string& name) {
    std::weak_ptr<VBoosterAnimation> weak = std::static_pointer_cast<VBoosterAnimation>(shared_from_this());
    return [weak, name] {
        if (auto self = weak.lock()) self->playSound(name);
    };
}

rt::TweenCallback VBoosterAnimation::removeCall() {
    std::weak_ptr<VBoosterAnimation> weak = std::static_pointer_cast<VBoosterAnimation>(shared_from_this());
    return [weak] {
        if (auto self = weak.lock()) self->remove();
    };
}

rt::TweenCallback VBoosterAnimation::hideCall() {
    std::weak_ptr<VBoosterAnimation> weak = std::static_pointer_cast<VBoosterAnimation>(shared_from_this());
    return [weak] {
        if (auto self = weak.lock()) self->hide();
    };
}

rt::TweenVars VBoosterAnimation::moveTo(const std::shared_ptr<rt::DisplayObject>& target, double x,
                                        double y) {
    return rt::TweenVars().prop(property(target, "x"), x).prop(property(target, "y"), y);
}

rt::TweenVars& VBoosterAnimation::scaleTo(rt::TweenVars& vars,
                                          const std::shared_ptr<rt::DisplayObject>& target, double scale) {
    // Changes the caller's options in place and returns the same object for chaining, whereas
    // moveTo starts a new set.
    return vars.prop(property(target, "scaleX"), scale).prop(property(target, "scaleY"), scale);
}

// The pointer is borrowed: the lock on the game screen ends on return, so use it at once and do
// not store it.
const VGameHost* VBoosterAnimation::host() const {
    auto vgame = _vgame.lock();
    return vgame ? vgame->host().get() : nullptr;
}

double VBoosterAnimation::screenWidth() const {
    const VGameHost* h = host();
    return h ? h->width : 0;
}

double VBoosterAnimation::screenHeight() const {
    const VGameHost* h = host();
    return h ? h->height : 0;
}

double VBoosterAnimation::mScale() const {
    const VGameHost* h = host();
    // 1 and not 0 as for the sizes, so that pictures scaled by it keep their own size.
    return h ? h->mScale : 1;
}

// The result refers to a table owned by the level or the registry, so it should not be kept across
// levels. The fallback is dereferenced unchecked and must be set whenever no level supplies a
// table.
const TimeSet& VBoosterAnimation::timeSet() const {
    auto vgame = _vgame.lock();
    if (vgame && vgame->game() && vgame->game()->timeSet) return *vgame->game()->timeSet;
    return *TQ::timeSet;
}

rt::TweenProperty VBoosterAnimation::property(const std::shared_ptr<rt::DisplayObject>& target,
                                              const std::string& key) {
    return lib::BaseAnimation::property(target, key);
}

double VBoosterAnimation::degrees(double d) {
    return d * std::numbers::pi / 180;
}

double VBoosterAnimation::whole(double v) {
    // Cuts towards zero, then clamps: 12.7 becomes 12 and -3.4 becomes 0.
    return std::max(0.0, std::trunc(v));
}

}  // namespace tesselgrove
