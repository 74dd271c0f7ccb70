/*
 * Configures VButton for a wide face with a narrow label, then fits the icon and lays out again.
 */
#include "tesselgrove/view/ui/VPopupButton.h"

#include <cstdint>

#include "lib/ui/DisplayUtils.h"
#include "tesselgrove/view/ui/TextField.h"

namespace tesselgrove {

VPopupButton::VPopupButton(const std::string& text, std::shared_ptr<rt::Texture> icon, std::optional<rt::HAlign> align,
                           std::optional<std::uint32_t> color, const std::string& style)
    : VButton(styleTextures(style), rt::TextureSmoothing::Bilinear, 48) {
    // Set before the first layout reads it: 0.8 of 580 is 464, which is cut to 340.
    labelMaxWidth = 340;
    setLayoutWidth(580);
    _text->setColor(color.value_or(styleColor(style)));
    _text->setText(text);
    if (icon) {
        addImage(std::make_shared<rt::Image>(std::move(icon)), align);
        setImageMaxHeight(60);
    }
    // addImage does no layout, and the label's place depends on the icon's scaled width.
    resizeLayout();
}

void VPopupButton::setImageMaxHeight(double value) {
    if (!_image) return;
    // Scale 1 restores the natural height, so repeated calls do not add up. For a value of 60, an
    // icon 120 high gets 0.5 and one 30 high gets 2.
    _image->setScale(1);
    _image->setScale(value / _image->height());
    _image->setY(lib::DisplayUtils::half(layoutHeight() - _image->height()));
}

}  // namespace tesselgrove
