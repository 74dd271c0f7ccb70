/*
 * Fixes VButton to one style; the label's box becomes 400 wide, 0.8 of the 500.
 */
#include "tesselgrove/view/ui/VGreenButton.h"

#include "tesselgrove/view/ui/TextField.h"

namespace tesselgrove {

VGreenButton::VGreenButton(const std::string& text)
    : VButton(styleTextures("green"), rt::TextureSmoothing::Bilinear, 60) {
    setLayoutWidth(500);
    _text->setText(text);
    _text->setColor(styleColor("green"));
}

}  // namespace tesselgrove
