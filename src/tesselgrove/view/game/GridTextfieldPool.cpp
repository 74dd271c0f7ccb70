/*
 * Builds score fields ready to show: font, alignment, pivot and layout are settled once per field.
 * While no asset helper is set, the constants of AssetHelper supply the font and height.
 */
#include "tesselgrove/view/game/GridTextfieldPool.h"

#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

std::shared_ptr<TextField> GridTextfieldPool::createObject() {
    const auto& assets = TQ::assetHelper;
    const int height = assets ? assets->fontHeightGridScore() : AssetHelper::FONT_HEIGHT_GRID_SCORE;
    const std::string& font = assets ? assets->fontNameGridScore() : AssetHelper::FONT_NAME_GRID_SCORE;
    auto text = TextField::create(WIDTH, height, "10", font, -1, 0xFFFFFF, false);
    text->setAutoScale(true);
    text->setHAlign(rt::HAlign::Center);
    text->setVAlign(rt::VAlign::Center);
    text->setPivotX(WIDTH / 2);
    // Integer division: a height of 25 gives a pivot of 12.
    text->setPivotY(height / 2);
    // Laid out now, so that a pop-up only sets its text.
    text->redraw();
    return text;
}

}  // namespace tesselgrove
