/*
 * Turns touches on a textured sprite into a press, a cancelled press or a "triggered" event.
 * onTouch drives the state: a touch that begins sets _down and shows the pressed face, and
 * resetContents undoes both on release, on a far drag or when the button is enabled or disabled.
 * Face and text sit in _contents, so the press scales them together while the button's own scale
 * and position stay free for its owner. The text field is made lazily by createTextField, which
 * the text and style setters share.
 */
#include "tesselgrove/view/ui/ExtendedButton.h"

#include <stdexcept>

#include "runtime/display/MouseCursor.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"
#include "tesselgrove/view/ui/TextField.h"

namespace tesselgrove {

ExtendedButton::ExtendedButton(std::shared_ptr<rt::Texture> upState, const std::string& text,
                               std::shared_ptr<rt::Texture> downState) {
    if (!upState) throw std::invalid_argument("Texture cannot be null");
    // Without a pressed texture the shrink to 0.9 is the only sign of a press; with one, the face
    // changes and the size stays.
    scaleWhenDown = downState ? 1.0 : 0.9;
    _upState = std::move(upState);
    _downState = downState ? std::move(downState) : _upState;
    _contents = std::make_shared<rt::Sprite>();
    _image = std::make_shared<rt::Image>(_upState);
    _contents->addChild(_image);
    addChild(_contents);
    _textBounds = rt::Rectangle(0, 0, _upState->width(), _upState->height());
    if (!text.empty()) setText(text);
    on<rt::TouchEvent>(rt::Event::TOUCH, [this](const rt::TouchEvent& e) { onTouch(e); });
}

ExtendedButton::~ExtendedButton() = default;

void ExtendedButton::onTouch(const rt::TouchEvent& event) {
    const bool hover = useHandCursor && _enabled && event.interactsWith(this);
    // The cursor is set before the early return below, so a disabled button, or one the touch has
    // left, goes back to the arrow.
    rt::MouseCursor::set(hover ? rt::CursorShape::Hand : rt::CursorShape::Arrow);
    const rt::Touch* touch = event.getTouch(this);
    if (!_enabled || !touch) return;
    if (touch->phase == rt::TouchPhase::Began && !_down) {
        showFace(_downState);
        _contents->setScale(scaleWhenDown);
        // Scaling works from the top left corner, so half of the lost size is added on each axis
        // to keep the centre in place: a face 200 wide at 0.9 moves right by 10.
        _contents->setPosition((1 - scaleWhenDown) / 2 * _image->width(), (1 - scaleWhenDown) / 2 * _image->height());
        _down = true;
    } else if (touch->phase == rt::TouchPhase::Moved && _down) {
        // Taken in stage coordinates, as the touch position is global. Once the drag has gone too
        // far _down is false, so coming back does not resume the press and the release triggers
        // nothing.
        const rt::Rectangle b = getBounds(stage());
        if (touch->globalX < b.x - MAX_DRAG_DIST || touch->globalY < b.y - MAX_DRAG_DIST ||
            touch->globalX > b.x + b.width + MAX_DRAG_DIST || touch->globalY > b.y + b.height + MAX_DRAG_DIST)
            resetContents();
    } else if (touch->phase == rt::TouchPhase::Ended && _down) {
        // The button is back at rest before listeners run, so a listener sees isDown() false and
        // may disable the button or change its textures.
        resetContents();
        dispatchEventWith(rt::Event::TRIGGERED, true);
    }
}

void ExtendedButton::showFace(const std::shared_ptr<rt::Texture>& texture) {
    // An unchanged texture needs no new size; after a real change the image must be readjusted,
    // since the two faces may differ in size.
    if (_image->texture() == texture) return;
    _image->setTexture(texture);
    _image->readjustSize();
}

void ExtendedButton::resetContents() {
    _down = false;
    showFace(_upState);
    _contents->setPosition(0, 0);
    _contents->setScale(1);
}

void ExtendedButton::setEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    _contents->setAlpha(value ? 1.0 : alphaWhenDisabled);
    // Ends a press in progress without "triggered", whichever way the flag changed.
    resetContents();
}

TextField& ExtendedButton::createTextField() {
    // The defaults are applied only on creation. Later calls just refit the field to the bounds,
    // so alignment and font settings made in between survive.
    if (!_textField) {
        _textField = TextField::create(static_cast<int>(_textBounds.width), static_cast<int>(_textBounds.height), "");
        _textField->setVAlign(rt::VAlign::Center);
        _textField->setHAlign(rt::HAlign::Center);
        _textField->setTouchable(false);
        _textField->setAutoScale(true);
    }
    _textField->setWidth(_textBounds.width);
    _textField->setHeight(_textBounds.height);
    _textField->setPosition(_textBounds.x, _textBounds.y);
    return *_textField;
}

std::string ExtendedButton::text() const { return _textField ? _textField->text() : ""; }

void ExtendedButton::setText(const std::string& value) {
    // The field is kept when the text is cleared, so the next text appears with the same font,
    // colour and alignment.
    if (value.empty()) {
        if (!_textField) return;
        _textField->setText("");
        _textField->removeFromParent();
        return;
    }
    createTextField().setText(value);
    // A style setter may have made the field earlier without a parent; only a text that is not
    // empty puts it on the contents.
    if (_textField->parent() != _contents.get()) _contents->addChild(_textField);
}

std::string ExtendedButton::fontName() const { return _textField ? _textField->fontName() : "Verdana"; }
// Style setters create the field even before there is a text, so the setting has somewhere to
// live. The getters never create one and answer with a default instead.
void ExtendedButton::setFontName(const std::string& value) { createTextField().setFontName(value); }
double ExtendedButton::fontSize() const { return _textField ? _textField->fontSize() : 12; }
void ExtendedButton::setFontSize(double value) { createTextField().setFontSize(value); }
std::uint32_t ExtendedButton::fontColor() const { return _textField ? _textField->color() : 0; }
void ExtendedButton::setFontColor(std::uint32_t value) { createTextField().setColor(value); }
bool ExtendedButton::fontBold() const { return _textField && _textField->bold(); }
void ExtendedButton::setFontBold(bool value) { createTextField().setBold(value); }
rt::VAlign ExtendedButton::textVAlign() const { return _textField ? _textField->vAlign() : rt::VAlign::Center; }
void ExtendedButton::setTextVAlign(rt::VAlign value) { createTextField().setVAlign(value); }
rt::HAlign ExtendedButton::textHAlign() const { return _textField ? _textField->hAlign() : rt::HAlign::Center; }
void ExtendedButton::setTextHAlign(rt::HAlign value) { createTextField().setHAlign(value); }

void ExtendedButton::setTextBounds(const rt::Rectangle& value) {
    _textBounds = value;
    createTextField();
}

void ExtendedButton::setUpState(std::shared_ptr<rt::Texture> value) {
    // A null texture is ignored, which keeps both faces set for the button's whole life.
    if (!value || value == _upState) return;
    _upState = std::move(value);
    if (!_down) showFace(_upState);
}

void ExtendedButton::setDownState(std::shared_ptr<rt::Texture> value) {
    if (!value || value == _downState) return;
    _downState = std::move(value);
    if (_down) showFace(_downState);
}

void ExtendedButton::dispose() {
    // A field taken off the contents is outside the display tree, so disposing of the sprite's
    // children would not reach it.
    if (_textField && !_textField->parent()) _textField->dispose();
    rt::Sprite::dispose();
}

}  // namespace tesselgrove
