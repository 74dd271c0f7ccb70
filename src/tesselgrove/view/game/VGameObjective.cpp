/*
 * Shows one goal as an icon, a counter text and a mark, and animates progress towards it. A caller
 * first sets the orientation, which fixes the icon's resting scale and the positions; setValue
 * then writes the counter, picks the mark through setState and pulses the icon around that resting
 * scale. The last value and state are remembered, so repeated calls with the same input change
 * nothing. Separately, objectiveFrom borrows icon copies from a pool, flies them into the icon and
 * gives them back when they land.
 */
#include "tesselgrove/view/game/VGameObjective.h"

#include <algorithm>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "lib/utils/MathUtils.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/game/GemImagePool.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

using lib::BaseAnimation;

// The mark at the icon's upper right, by `share` of the icon's displayed size.
void placeMark(lib::Image& mark, const lib::Image& icon, double share) {
    // The icon's pivot is its centre, so both offsets count from there. They follow the displayed
    // size, so the icon must have its scale before this runs: a share of 0.4 on an icon 50 wide
    // moves the mark 20 to the right.
    mark.setPosition(icon.x() + std::floor(share * icon.width()), icon.y() + std::floor(0.2 * icon.height()));
}

}  // namespace

VGameObjective::VGameObjective(std::shared_ptr<VGameHost> host, std::shared_ptr<rt::Texture> texture,
                               const std::string& text)
    : _host(std::move(host)) {
    _icon = std::make_shared<lib::Image>(texture);
    _icon->centerPivot();
    addChild(_icon);

    const AssetHelper& assets = *_host->assetHelper;
    _label = TextField::create(static_cast<int>(TEXT), assets.fontHeightGridNumeric(), text,
                               assets.fontNameGridNumeric(), -1, 0xFFFFFF);
    _label->setAutoScale(true);
    _label->setVAlign(rt::VAlign::Center);
    _label->setPivotX(TEXT / 2);
    // With the pivot in the middle of the text box, setOrientation can place the label by its
    // centre.
    _label->setPivotY(assets.fontHeightGridNumeric() / 2.0);
    addChild(_label);

    _state = std::make_shared<lib::Image>(_host->gridTexture("objective_success"));
    _state->centerPivot();
    _state->setVisible(false);
    addChild(_state);

    // The texture pointer is moved only here, after the icon has taken its own copy of it.
    _imagePool = lib::ObjectPool<lib::Image>::make<GemImagePool>(std::move(texture), POOL);
}

VGameObjective::~VGameObjective() {
    // Pulses and zooms may still be running on these two images. The flying copies need no such
    // step, as their callbacks hold weak pointers.
    rt::Tween::killTweensOf(_icon.get());
    rt::Tween::killTweensOf(_state.get());
}

void VGameObjective::setOrientation(const std::string& o) {
    _orientation = o;
    // The scale goes back to 1 first because width and height report the scaled size; measuring
    // without this would compound the scale on each call.
    _icon->setScale(1);
    const bool portrait = o == VGameHost::PORTRAIT;
    // Portrait fits the icon to a width of 40, enlarging small pictures too, while the other
    // layout only shrinks to a height of 60. A picture 120 high gets 0.5 and one 30 high stays at
    // 1. An empty picture falls back to 1, which avoids dividing by zero.
    if (portrait)
        _defaultScale = _icon->width() > 0 ? ICON / _icon->width() : 1;
    else
        _defaultScale = _icon->height() > 0 ? std::min(1.0, BIG_ICON / _icon->height()) : 1;
    _icon->setScale(_defaultScale);
    _state->setScale(portrait ? _defaultScale : 1);
    if (portrait) {
        _icon->setPosition(ICON / 2, 0);
        // The label's centre lands at 40 + 60 + 10 = 110, so its box spans 50 to 170 and ends
        // exactly at layoutWidth.
        _label->setPosition(ICON + TEXT / 2 + 10, 0);
        _label->setHAlign(rt::HAlign::Left);
    } else {
        _icon->setPosition(TEXT / 2, BIG_ICON / 2);
        // The centre is at 60 + 5 + 20 = 85, and layoutHeight gives 105 for the same stack.
        _label->setPosition(TEXT / 2, BIG_ICON + 5 + ICON / 2);
        _label->setHAlign(rt::HAlign::Center);
    }
    placeMark(*_state, *_icon, portrait ? 0.3 : 0.4);
}

unsigned VGameObjective::layoutWidth() const {
    return static_cast<unsigned>(_orientation == VGameHost::PORTRAIT ? ICON + 10 + TEXT : TEXT);
}

unsigned VGameObjective::layoutHeight() const {
    return static_cast<unsigned>(_orientation == VGameHost::PORTRAIT ? ICON : BIG_ICON + 5 + ICON);
}

void VGameObjective::setValue(double value, double max, bool cross, double time) {
    const bool everyGem = max == -1;
    if (!everyGem) value = std::min(value, max);
    // The stored value starts as NaN, which equals nothing, so the first call gets through.
    // Capping comes before this test: with a goal of 5, a value of 7 shows 5/5, and a later 8 is
    // also capped to 5 and returns here without a second sound.
    if (value == _currentValue) return;
    _label->setText(everyGem ? _host->number(value) : _host->number(value) + "/" + _host->number(max));
    // An ordinary goal is reached at its cap, an every-gem goal when no gems are left.
    const bool reached = value == max || (everyGem && value == 0);
    if (reached) {
        setState(std::string(SUCCESS), time);
        if (!cross && _host->assetHelper) _host->assetHelper->playSound(AssetHelper::SOUND_OBJECTIVE);
    } else {
        setState(cross ? std::optional<std::string>(FAILURE) : std::nullopt, time);
    }
    // The gems of an every-gem goal coming back is no progress to celebrate.
    const bool rose = everyGem && !std::isnan(_currentValue) && value > _currentValue;
    if (time > 0 && !rose) {
        const double big = 1.6 * _defaultScale;
        rt::Tween::to(_icon, time * 0.5,
                      rt::TweenVars()
                          .prop(BaseAnimation::property(_icon, "scaleX"), big)
                          .prop(BaseAnimation::property(_icon, "scaleY"), big));
        // The second tween waits for the first, so growing to 1.6 times the resting scale and
        // shrinking back together take `time`.
        rt::Tween::to(_icon, time * 0.5,
                      rt::TweenVars()
                          .prop(BaseAnimation::property(_icon, "scaleX"), _defaultScale)
                          .prop(BaseAnimation::property(_icon, "scaleY"), _defaultScale)
                          .delay(time * 0.5));
    }
    _currentValue = value;
}

void VGameObjective::setState(const std::optional<std::string>& s, double time) {
    // An unchanged state returns early, so the zoom does not replay.
    if (s == _currentState) return;
    _currentState = s;
    if (!s) {
        _state->setVisible(false);
        return;
    }
    _state->setScale(1);
    _state->setTexture(_host->gridTexture(std::string("objective_") + *s));
    // The new picture may differ in size, so the image is resized before its pivot is centred, and
    // only then placed.
    _state->readjustSize();
    _state->centerPivot();
    placeMark(*_state, *_icon, 0.4);
    _state->setVisible(true);
    if (time > 0) {
        _state->setScale(2);
        _state->setAlpha(0);
        rt::Tween::to(_state, time,
                      rt::TweenVars()
                          .prop(BaseAnimation::property(_state, "scaleX"), 1)
                          .prop(BaseAnimation::property(_state, "scaleY"), 1)
                          .prop(BaseAnimation::property(_state, "alpha"), 1));
    } else {
        // An earlier zoom starts from alpha 0, so the mark is made opaque again when shown without
        // one.
        _state->setAlpha(1);
    }
}

void VGameObjective::objectiveFrom(const rt::Point& point, double dieTime) {
    auto image = _imagePool->getObject();
    image->setScale(0.5);
    image->setPosition(point.x, point.y);
    image->setVisible(false);
    // A copy stays a child after it returns to the pool, so a reused one is only moved to the
    // back. Index 0 keeps copies behind the icon, the label and the mark.
    if (image->parent() == this)
        setChildIndex(image.get(), 0);
    else
        addChildAt(image, 0);
    // The path bends through a random point 30 to 50 left of the icon, so copies launched together
    // spread out.
    const double wx = _icon->x() + lib::MathUtils::viewRandomInt(-50, -30);
    const double wy = _icon->y() + lib::MathUtils::viewRandomInt(-20, 20);
    std::weak_ptr<lib::Image> weakImage = image;
    std::weak_ptr<VGameObjective> weak = std::static_pointer_cast<VGameObjective>(self());
    rt::Tween::to(image, TQ::timeSet->gameObjectivePick,
                  rt::TweenVars()
                      .through(BaseAnimation::property(image, "x"), {wx}, _icon->x())
                      .through(BaseAnimation::property(image, "y"), {wy}, _icon->y())
                      .prop(BaseAnimation::property(image, "scaleX"), _icon->scaleX())
                      .prop(BaseAnimation::property(image, "scaleY"), _icon->scaleY())
                      .ease(&rt::Ease::cubicOut)
                      .delay(dieTime)
                      .onStart([weakImage] {
                          if (auto i = weakImage.lock()) i->setVisible(true);
                      })
                      .onComplete([weak, weakImage] {
                          // The panel may be gone by the time the copy lands. The copy is hidden
                          // either way, but goes back to the pool only if its owner still exists.
                          auto objective = weak.lock();
                          auto i = weakImage.lock();
                          if (!i) return;
                          i->setVisible(false);
                          if (objective) objective->_imagePool->giveObject(std::move(i));
                      }));
}

}  // namespace tesselgrove
