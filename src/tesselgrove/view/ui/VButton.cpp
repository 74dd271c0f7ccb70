/*
 * Stacks a stretchable face, a label and an optional icon, and fits the label's box to the
 * button's width. The face holds the size in use: layoutWidth and layoutHeight read it, and
 * resizeLayout places the parts from them, so a new width must reach the face before the layout
 * runs. What addImage, labelMinWidth, labelMaxWidth and textAlign change is laid out only at the
 * next resizeLayout.
 */
#include "tesselgrove/view/ui/VButton.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "lib/ui/DisplayUtils.h"
#include "lib/ui/Scale3Image.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

VButton::VButton(std::shared_ptr<rt::Scale3Textures> textures, rt::TextureSmoothing, double fontSize) {
    // The face comes first because createLabel takes its width from it. The base setters size the
    // button without a layout, which would need the label.
    _back = std::make_shared<lib::Scale3Image>(std::move(textures));
    addChild(_back);
    lib::Button::setW(_back->w());
    lib::Button::setH(_back->h());
    _text = createLabel(fontSize);
    addChild(_text);
    resizeLayout();
}

VButton::~VButton() = default;

std::shared_ptr<TextField> VButton::createLabel(double fontSize, std::uint32_t color) const {
    auto label = TextField::create(static_cast<int>(layoutWidth() * 0.8), static_cast<int>(fontSize), "    ",
                                   AssetHelper::FONT_MAIN, fontSize, color, true);
    label->setAutoScale(true);
    label->setTouchable(false);
    label->setVAlign(rt::VAlign::Center);
    return label;
}

std::shared_ptr<rt::Scale3Textures> VButton::styleTextures(const std::string& style) {
    if (!TQ::assetHelper) throw std::invalid_argument("button style not registered (no asset helper): " + style);
    const auto& sets = TQ::assetHelper->scale3Textures;
    const auto it = sets.find("popup_button_" + style);
    // An entry that holds a null set counts as unregistered too.
    if (it == sets.end() || !it->second) throw std::invalid_argument("button style not registered: " + style);
    return it->second;
}

std::uint32_t VButton::styleColor(const std::string& style) {
    const auto it = AssetHelper::BUTTON_FONT_COLOR.find(style);
    return it != AssetHelper::BUTTON_FONT_COLOR.end() ? it->second : 0;
}

double VButton::layoutWidth() const { return _back->w(); }
double VButton::layoutHeight() const { return _back->h(); }

void VButton::setLayoutWidth(double value) {
    lib::Button::setW(value);
    _back->setW(value);
    resizeLayout();
}

void VButton::addImage(std::shared_ptr<rt::Image> icon, std::optional<rt::HAlign> align) {
    _image = std::move(icon);
    // The icon is used at once, so it must not be null.
    _image->setSmoothing(rt::TextureSmoothing::Trilinear);
    addChildAt(_image, getChildIndex(_text.get()) + 1);
    textAlign = align.value_or(rt::HAlign::Left);
}

void VButton::resizeLayout() {
    const double w = layoutWidth(), h = layoutHeight();
    _back->setPivotX(lib::DisplayUtils::half(_back->w()));
    _back->setPivotY(lib::DisplayUtils::half(_back->h()));
    // Standing the face at its own pivot keeps its top left corner at 0, 0.
    _back->setPosition(_back->pivotX(), _back->pivotY());
    // std::clamp needs labelMinWidth to be no greater than labelMaxWidth.
    const auto clamp = [this](double v) {
        return std::clamp(v, static_cast<double>(labelMinWidth), static_cast<double>(labelMaxWidth));
    };
    if (_image) {
        const double iconWidth = _image->width();
        _image->setPosition(15, lib::DisplayUtils::half(h - _image->height()));
        // A width of 300 with an icon 60 wide gives 300 - 60 - 10 - 30 = 200, starting at x 85 and
        // ending 15 before the edge.
        _text->setWidth(clamp(w - iconWidth - 10 - 30));
        _text->setX(15 + iconWidth + 10);
    } else {
        // The fraction is dropped: 333 gives 266. The width is set before boxWidth is read for
        // centring.
        _text->setWidth(clamp(static_cast<double>(static_cast<std::int64_t>(w * 0.8))));
        _text->setX(lib::DisplayUtils::half(w - _text->boxWidth()));
    }
    _text->setY(lib::DisplayUtils::half(h - _text->boxHeight()));
    _text->setHAlign(textAlign);
}

}  // namespace tesselgrove
