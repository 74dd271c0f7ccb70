/*
 * Builds a button from four stacked children and keeps its badge in step with the booster's
 * signals. Use create() rather than the constructor: the frame listener that drives the pulse
 * needs the finished shared_ptr. A suggestion runs in two stages: highlight() plays a timeline,
 * whose end sets _highlighted, and from then on onFrame() drives the picture's scale. The signal
 * slots hold a raw this, so detach() has to remove them before the button goes; both dispose() and
 * the destructor call it.
 */
#include "tesselgrove/view/game/VGameBooster.h"

#include <cmath>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/FrameListener.h"
#include "lib/ui/Image.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

// Takes the texture with its size and centres its pivot.
void retexture(lib::Image& image, std::shared_ptr<rt::Texture> texture) {
    // An unchanged texture leaves size and pivot alone, so a quantity change within the same badge
    // state does no layout work. Otherwise the scale is held at 1 while size and pivot are
    // recomputed, then the old factors return.
    if (image.texture() == texture) return;
    const double sx = image.scaleX(), sy = image.scaleY();
    image.setScale(1);
    image.setTexture(std::move(texture));
    image.readjustSize();
    image.centerPivot();
    image.setScaleX(sx);
    image.setScaleY(sy);
}

}  // namespace

std::shared_ptr<VGameBooster> VGameBooster::create(std::shared_ptr<VGameHost> host,
                                                   std::shared_ptr<Booster> booster, Select onSelect) {
    auto button = std::make_shared<VGameBooster>(std::move(host), std::move(booster), std::move(onSelect));
    button->_frameListener = std::make_unique<lib::FrameListener>(button);
    std::weak_ptr<VGameBooster> weak = button;
    // The button owns the listener, so a strong pointer in this callback would form a cycle and
    // the button would never be freed.
    button->_frameListener->frame = [weak](double elapsed) {
        if (auto b = weak.lock()) b->onFrame(elapsed);
    };
    return button;
}

VGameBooster::VGameBooster(std::shared_ptr<VGameHost> host, std::shared_ptr<Booster> booster, Select onSelect)
    : _host(std::move(host)), _booster(std::move(booster)), _onSelect(std::move(onSelect)) {
    _background = std::make_shared<lib::Image>(_host->gridTexture("booster_button_up"));
    addChild(_background);
    // Icon and badge are placed from the up face's size, cut to whole units: a face 81 wide puts
    // the icon at x 40 and the badge at x 72.
    const double w = std::floor(_background->width()), h = std::floor(_background->height());

    _image = std::make_shared<lib::Image>(_host->gridTexture("booster_icon_" + _booster->type.value_or("")));
    _image->centerPivot();
    _image->setPosition(std::floor(w / 2), std::floor(h / 2));
    addChild(_image);

    _stateIcon = std::make_shared<lib::Image>(_host->gridTexture("booster_state_add"));
    _stateIcon->centerPivot();
    _stateIcon->setPosition(std::floor(0.9 * w), std::floor(0.9 * h));
    addChild(_stateIcon);

    const AssetHelper& assets = *_host->assetHelper;
    // The number's box takes its width from the plus badge, once; later badge textures do not
    // resize it. The host's assetHelper must be set by now, as it is dereferenced unchecked.
    _stateText = TextField::create(static_cast<int>(_stateIcon->width()), assets.fontHeightWhiteStroke(), "0",
                                   assets.fontNameWhiteStroke(), -1, 0xFFFFFF, true);
    _stateText->setAutoScale(true);
    _stateText->setHAlign(rt::HAlign::Center);
    _stateText->setVAlign(rt::VAlign::Center);
    _stateText->setPivotX(std::floor(_stateText->boxWidth() / 2));
    _stateText->setPivotY(std::floor(_stateText->boxHeight() / 2));
    _stateText->setPosition(_stateIcon->x(), _stateIcon->y());
    _stateText->setVisible(false);
    addChild(_stateText);

    // Replaces the "0" and the hidden state set above with the booster's real stock, since the
    // signal reports later changes only.
    updateState();
    _quantitySlot = _booster->signalQuantityChanged.add([this] { updateState(); });
    _highlightSlot = _booster->signalHighlight.add([this](bool on) { highlight(on); });
    click = [this] {
        onButtonClick();
        return rt::Value();
    };
}

VGameBooster::~VGameBooster() {
    detach();
}

// The slots are reset after removal, so the destructor's call following dispose() does not remove
// them a second time. Killing the timeline and the picture's tweens stops animation on a button
// that is going away.
void VGameBooster::detach() {
    if (_quantitySlot) _booster->signalQuantityChanged.remove(*_quantitySlot);
    if (_highlightSlot) _booster->signalHighlight.remove(*_highlightSlot);
    _quantitySlot.reset();
    _highlightSlot.reset();
    if (_intro) _intro->kill();
    _intro.reset();
    if (_image) rt::Tween::killTweensOf(_image.get());
    if (_frameListener) _frameListener->dispose();
}

void VGameBooster::dispose() {
    detach();
    lib::Button::dispose();
}

void VGameBooster::updateState() {
    if (_booster->available()) {
        retexture(*_stateIcon, _host->gridTexture("booster_state_stock"));
        _stateText->setText(_host->number(_booster->quantity()));
        _stateText->setVisible(true);
    } else {
        // The old number stays in the hidden text; the stock branch rewrites it before showing it
        // again.
        retexture(*_stateIcon, _host->gridTexture("booster_state_add"));
        _stateText->setVisible(false);
    }
}

void VGameBooster::onStateChanged() {
    // Swaps the texture without readjusting the size, so the positions worked out from the up face
    // still hold. States other than STATE_DOWN show the up face.
    _background->setTexture(
        _host->gridTexture(state() == STATE_DOWN ? "booster_button_down" : "booster_button_up"));
}

void VGameBooster::onButtonClick() {
    if (_onSelect) _onSelect(_booster);
}

void VGameBooster::highlight(bool on) {
    if (on == _highlighted) return;
    if (!on) {
        // Clearing the angle makes the next pulse begin from the same phase.
        _highlighted = false;
        _angle = 0;
        _image->setScale(1);
        return;
    }
    using lib::BaseAnimation;
    // The timeline belongs to the button, so its callback holds the button weakly to avoid a
    // cycle.
    std::weak_ptr<VGameBooster> weak = std::static_pointer_cast<VGameBooster>(self());
    _intro = rt::Timeline::create(rt::AnimationVars().paused().onComplete([weak] {
        if (auto b = weak.lock()) b->_highlighted = true;
    }));
    // First leg, 0.4 long: the picture swells to 1.6, tilts by 22.5 degrees and fades to 0.4. The
    // appended second leg takes 0.6 to bring it back upright, opaque and at scale 1.
    _intro->append(rt::Tween::to(_image, 0.4,
                                 rt::TweenVars()
                                     .prop(BaseAnimation::property(_image, "scaleX"), 1.6)
                                     .prop(BaseAnimation::property(_image, "scaleY"), 1.6)
                                     .prop(BaseAnimation::property(_image, "rotation"), std::numbers::pi / 8)
                                     .prop(BaseAnimation::property(_image, "alpha"), 0.4)
                                     .ease(&rt::Ease::backIn)));
    _intro->append(rt::Tween::to(_image, 0.6,
                                 rt::TweenVars()
                                     .prop(BaseAnimation::property(_image, "scaleX"), 1)
                                     .prop(BaseAnimation::property(_image, "scaleY"), 1)
                                     .prop(BaseAnimation::property(_image, "rotation"), 0)
                                     .prop(BaseAnimation::property(_image, "alpha"), 1)
                                     .ease(&rt::Ease::backOut)));
    // The timeline was created paused, so nothing plays until both legs are in place.
    _intro->resume();
}

void VGameBooster::onFrame(double elapsed) {
    // While the timeline runs the flag is still false, so this method and the tweens do not both
    // write the scale.
    if (!_highlighted) return;
    _angle += 2 * std::numbers::pi * elapsed;
    // Swings between 1.0 and 1.3, one full cycle per unit of elapsed: at 0.25 the sine is 1 and
    // the scale 1.3, at 0.75 it is -1 and the scale 1.0.
    _image->setScale(1.15 + 0.15 * std::sin(_angle));
}

}  // namespace tesselgrove
