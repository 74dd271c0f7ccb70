/*
 * Splits a box into a text area on the left and a square as wide as the box is high on the right,
 * once, at construction. A box of 180 by 60 gives a label 180 - 60 - 20 = 100 wide and an icon
 * square from x 120.
 */
#include "tesselgrove/view/ui/VIconLabel.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "lib/ui/DisplayUtils.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

VIconLabel::VIconLabel(std::shared_ptr<rt::Texture> texture, const std::string& text, unsigned layoutWidth,
                       unsigned layoutHeight, bool bitmapFont)
    : _layoutWidth(layoutWidth), _layoutHeight(layoutHeight) {
    const double W = layoutWidth, H = layoutHeight;
    std::string font = AssetHelper::FONT_MAIN;
    double size = 50, textHeight = H;
    std::uint32_t color = 0;
    bool bold = true;
    if (bitmapFont) {
        if (!TQ::assetHelper) throw std::logic_error("VIconLabel: no asset helper for the bitmap font");
        font = TQ::assetHelper->fontNameWhiteStroke();
        size = -1;
        color = 0xFFFFFF;
        bold = false;
        textHeight = TQ::assetHelper->fontHeightWhiteStroke();
    }
    _label = TextField::create(static_cast<int>(W - H - 20), static_cast<int>(textHeight), text, font, size, color,
                               bold);
    // The bitmap font's label is only as high as the font, so it is centred in the box.
    _label->setPosition(0, lib::DisplayUtils::half(H - textHeight));
    _label->setAutoScale(true);
    _label->setVAlign(rt::VAlign::Center);
    _label->setHAlign(rt::HAlign::Right);
    addChild(_label);

    _icon = std::make_shared<rt::Image>(std::move(texture));
    // The 1.0 keeps small icons from being enlarged. A 120 by 80 icon in a height of 60 gets
    // min(1, 0.5, 0.75) = 0.5; the next line centres it by its scaled height.
    _icon->setScale(std::min({1.0, H / _icon->width(), H / _icon->height()}));
    _icon->setPosition(W - H, lib::DisplayUtils::half(H - _icon->height()));
    addChild(_icon);
}

}  // namespace tesselgrove
