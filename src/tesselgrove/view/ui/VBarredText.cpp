/*
 * Builds a text and lays a tilted bar over it, once, in the constructor; the bar is not refitted
 * if the text changes later.
 */
#include "tesselgrove/view/ui/VBarredText.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "lib/ui/DisplayUtils.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

VBarredText::VBarredText(int width, int height, const std::string& text, double fontSize, std::uint32_t color,
                         rt::HAlign align, double barThickness, std::uint32_t barColor) {
    _textField = TextField::create(width, height, text, AssetHelper::FONT_MAIN, fontSize, color, true);
    _textField->setHAlign(align);
    _textField->setAutoScale(true);
    addChild(_textField);

    // Measured after the alignment and auto scale are set, as both affect where the text is drawn.
    const rt::Rectangle drawn = _textField->textBounds();
    const double fieldHeight = height;
    // The diagonal of drawn width and field height: 30 by 40 gives 50.
    const double length = std::hypot(drawn.width, fieldHeight);
    _bar = std::make_shared<rt::Quad>(length, barThickness, barColor);
    _bar->setPivotX(lib::DisplayUtils::half(length));
    _bar->setPivotY(2);
    _bar->setAlpha(0.6);
    // The tilt set next is 22.5 degrees up to a width of twice the height; at 200 by 50 it is
    // about 14 * 0.66, or 9 degrees.
    _bar->setPosition(drawn.x + lib::DisplayUtils::half(drawn.width), lib::DisplayUtils::half(fieldHeight));
    // Negative angles turn the right end upwards.
    _bar->setRotation(drawn.width / fieldHeight <= 2 ? -std::numbers::pi / 8
                                                     : -std::atan2(fieldHeight, drawn.width) * 0.66);
    addChild(_bar);
}

}  // namespace tesselgrove
