/*
 * Resolves a button state to one of four textures and a tint, and writes both to the image it
 * extends. A state change and a texture setter each store their value and then run the same
 * resolving step, so the shown face follows from the stored state and textures. Nothing is
 * remembered about earlier fallbacks, so the order of these calls does not matter.
 */
#include "lib/ui/ButtonBackgroundImage.h"

#include "lib/ui/Button.h"

namespace lib {

ButtonBackgroundImage::ButtonBackgroundImage(std::shared_ptr<rt::Texture> up, std::shared_ptr<rt::Texture> down,
                                             std::shared_ptr<rt::Texture> disabled,
                                             std::shared_ptr<rt::Texture> selected, std::uint32_t downTint,
                                             std::uint32_t disabledTint)
    : Image(up),
      up_(std::move(up)),
      down_(std::move(down)),
      disabled_(std::move(disabled)),
      selected_(std::move(selected)),
      downTint_(downTint),
      disabledTint_(disabledTint) {}

void ButtonBackgroundImage::setState(const std::string& state) {
    state_ = state;
    apply();
}

// The checks run in fallback order, so one can lead into the next. With only an up texture and the
// default tints, disabled first becomes down with 0x777777, then up with 0x555555, and the second
// tint stays. Selected that finds a down texture stays untinted. A state that matches no name
// shows the up texture untinted.
void ButtonBackgroundImage::apply() {
    std::string shown = state_;
    std::uint32_t tint = 0xFFFFFF;
    if (shown == Button::STATE_DISABLED && !disabled_) shown = Button::STATE_DOWN, tint = disabledTint_;
    if (shown == Button::STATE_SELECTED && !selected_) shown = Button::STATE_DOWN;
    if (shown == Button::STATE_DOWN && !down_) shown = Button::STATE_UP, tint = downTint_;
    const std::shared_ptr<rt::Texture>& face = shown == Button::STATE_DOWN       ? down_
                                               : shown == Button::STATE_SELECTED ? selected_
                                               : shown == Button::STATE_DISABLED ? disabled_
                                                                                 : up_;
    // Texture and colour are written only when they differ from what the image already has.
    if (face != texture()) setTexture(face);
    if (tint != color()) setColor(tint);
}

void ButtonBackgroundImage::setUp(std::shared_ptr<rt::Texture> face) {
    up_ = std::move(face);
    apply();
}

void ButtonBackgroundImage::setDown(std::shared_ptr<rt::Texture> face) {
    // Passing none brings the fallback to up back, at once if down is showing.
    down_ = std::move(face);
    apply();
}

void ButtonBackgroundImage::setDisabled(std::shared_ptr<rt::Texture> face) {
    disabled_ = std::move(face);
    apply();
}

void ButtonBackgroundImage::setSelected(std::shared_ptr<rt::Texture> face) {
    selected_ = std::move(face);
    apply();
}

std::shared_ptr<IButtonBackground> ButtonBackgroundImage::clone() const {
    auto copy = std::make_shared<ButtonBackgroundImage>(up_, down_, disabled_, selected_, downTint_, disabledTint_);
    // The constructor applies no tint, so the colour is carried over here; it lasts until the
    // copy's next state or texture change works out its own.
    copy->setColor(color());
    return copy;
}

}  // namespace lib
