/*
 * Draws a knife across a diagonal band of the board, with a beam of light stretching behind it. A
 * play turns the tapped cell into the two ends of the band and lays the beam along them. One
 * timeline then carries the knife to the start, through the cut and back, and its end calls
 * remove(). Height above the board is suggested by the shadow alone: its distance is a field that
 * is animated like any other property, and updateShadow turns it into an offset.
 */
#include "tesselgrove/view/game/boosters/VBoosterKnife.h"

#include <cmath>

#include "lib/ui/Image.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

// The highest cell index bandEnd reckons with on either axis.
constexpr std::int32_t LAST = 8;

}  // namespace

VBoosterKnife::VBoosterKnife(const std::shared_ptr<VGame>& vgame) : VBoosterAnimation(vgame) {}

void VBoosterKnife::init() {
    // Made before the other pictures so that the beam lies beneath both shadow and knife.
    createDrag();
    _shadow = shadowImage("booster_knife_animation");
    _image = gridImage("booster_knife_animation");
    for (const auto& picture : {_shadow, _image}) {
        picture->setPivotX(std::floor(picture->width() / 2));
        addChild(picture);
    }
    _image->setRotation(degrees(-10));
}

void VBoosterKnife::createDrag() {
    _cut = gridImage("effect_line_center", false);
    _cut->setPivotY(std::floor(_cut->height() / 2));
    _cut->setScaleX(0);
    addChild(_cut);
}

void VBoosterKnife::updateShadow() {
    // A distance of 1 gives the full offset, and 0 puts the shadow right under the knife, as if it
    // touched the board.
    const double offset = SHADOW * mScale() * shadowDistance;
    _shadow->setPosition(_image->x() + offset, _image->y() + offset);
    _shadow->setRotation(_image->rotation());
    _shadow->setScaleX(_image->scaleX());
    _shadow->setScaleY(_image->scaleY());
}

// Follows the diagonal down and to the left: (5, 0) ends at (0, 5) and (8, 3) at (3, 8). This
// holds only for starts in row 0 or column 8; for x below 8 the row is not looked at. From (0, 0)
// the end is the start itself.
std::pair<std::int32_t, std::int32_t> VBoosterKnife::bandEnd(std::int32_t x, std::int32_t y) {
    return x < LAST ? std::pair{0, x} : std::pair{y, LAST};
}

void VBoosterKnife::add() {
    // Stopped before the resets below, since a play cut short may have left the shadow distance
    // and the rotation midway.
    if (_timeline) _timeline->kill();
    setVisible(true);
    shadowDistance = 1;
    const double m = mScale();
    _image->setScale(m);
    _shadow->setScale(m);
    _image->setRotation(degrees(-10));
    _image->setPosition(screenWidth() - 1.5 * _image->width(), screenHeight());
    updateShadow();
}

void VBoosterKnife::remove() {
    follow(_image, timeSet().transitionMedium,
           moveTo(_image, screenWidth() - 1.5 * _image->width(), screenHeight()).onComplete(hideCall()));
}

std::optional<VBoosterKnife::Cut> VBoosterKnife::cutOf(const rt::Value& data) const {
    auto vgame = _vgame.lock();
    // Both coordinates must be numbers; fractions are then cut off, so 3.9 counts as cell 3.
    if (!vgame || !data.isObject() || !data.get("x").isNumber() || !data.get("y").isNumber())
        return std::nullopt;
    const auto x = static_cast<std::int32_t>(data.get("x").asNumber());
    const auto y = static_cast<std::int32_t>(data.get("y").asNumber());
    const auto [ex, ey] = bandEnd(x, y);
    return Cut{{whole(vgame->toPixelsX(x)), whole(vgame->toPixelsY(y))},
               {whole(vgame->toPixelsX(ex)), whole(vgame->toPixelsY(ey))}};
}

std::shared_ptr<rt::Tween> VBoosterKnife::shadowDistanceTo(double value, double duration) {
    auto self = std::static_pointer_cast<VBoosterKnife>(shared_from_this());
    // The tween's target is the animation itself, as the value is its own field. Going through
    // follow() matters: without updateShadow on each update the new distance would not show.
    return follow(self, duration,
                  rt::TweenVars().prop(
                      rt::fieldProperty("shadowDistance", self, &VBoosterKnife::shadowDistance), value));
}

void VBoosterKnife::play(const rt::Value& data) {
    const auto cut = cutOf(data);
    if (!cut) return;
    const auto [S, E] = *cut;
    const double K = timeSet().gameBoosterKnife, m = mScale();
    const double R_x = whole(screenWidth() - 2 * _image->width()),
                 R_y = whole(screenHeight() - 0.6 * _image->height());
    const double length = std::hypot(E.x - S.x, E.y - S.y);
    // The texture's own width, unaffected by the scale, is what the cut's length is divided by:
    // 500 px over a 250 px texture gives scaleX 2.
    const double lineWidth = _cut->texture() ? _cut->texture()->width() : 0;
    _cut->setPosition(S.x, S.y);
    // The beam is laid along the band before it has any length. A band running down and left at
    // equal steps gives 135 degrees; a band of one cell gives angle 0 and length 0, so no beam
    // appears.
    _cut->setRotation(std::atan2(E.y - S.y, E.x - S.x));
    _cut->setScaleX(0);
    _cut->setScaleY(m);

    rt::Timeline& tl = newTimeline();
    tl.insert(follow(_image, 0.7 * K, moveTo(_image, S.x, S.y).ease(&rt::Ease::linear)), 0);
    // Overlaps the last part of the approach: the shadow closes in and the knife tilts while it
    // still flies, and both are done at 0.7 K when the cut starts.
    tl.insert(shadowDistanceTo(0, 0.2 * K), 0.5 * K);
    tl.insert(follow(_image, 0.2 * K, rt::TweenVars().prop(property(_image, "rotation"), degrees(36))),
              0.5 * K);
    tl.insert(follow(_image, 0.3 * K, moveTo(_image, E.x, E.y).ease(&rt::Ease::quadInOut)), 0.7 * K);
    // Same start, duration and ease as the knife's run, so the tip of the beam keeps level with
    // the knife.
    tl.insert(rt::Tween::to(_cut, 0.3 * K,
                            rt::TweenVars()
                                .prop(property(_cut, "scaleX"), lineWidth > 0 ? length / lineWidth : 0)
                                .ease(&rt::Ease::quadInOut)),
              0.7 * K);
    tl.insertCall(soundCall(AssetHelper::SOUND_CLEAVER), 0.7 * K);
    // Leaves scaleY at 0, which is why each play sets it again beforehand.
    tl.insert(rt::Tween::to(_cut, 0.2 * K, rt::TweenVars().prop(property(_cut, "scaleY"), 0)), 1.0 * K);
    tl.insert(shadowDistanceTo(1, 0.2 * K), 1.0 * K);
    tl.insert(
        follow(_image, 0.4 * K,
               rt::TweenVars().prop(property(_image, "rotation"), degrees(-10)).ease(&rt::Ease::quadOut)),
        1.0 * K);
    // The knife waits at the band's end from 1.0 K, righting itself by 1.4 K, and leaves at 1.6 K.
    // The play thus takes 2.1 K before remove() starts the slide out.
    tl.insert(follow(_image, 0.5 * K, moveTo(_image, R_x, R_y).onComplete(removeCall())), 1.6 * K);
}

}  // namespace tesselgrove
