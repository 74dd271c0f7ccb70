// A right-aligned text with an icon to its right in a box of fixed layout size: the text ends
// 20 points before the icon's square, which closes the box on the right.
#pragma once

#include <memory>
#include <string>

#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"

namespace tesselgrove {

class TextField;

class VIconLabel : public rt::Sprite {
public:
    // With bitmapFont, the text is in the asset helper's white-stroke font at its own size.
    VIconLabel(std::shared_ptr<rt::Texture> texture, const std::string& text, unsigned layoutWidth = 180,
               unsigned layoutHeight = 60, bool bitmapFont = false);

    // Its owner changes the text.
    const std::shared_ptr<TextField>& label() const { return _label; }
    const std::shared_ptr<rt::Image>& icon() const { return _icon; }
    unsigned layoutWidth() const { return _layoutWidth; }

private:
    std::shared_ptr<TextField> _label;
    std::shared_ptr<rt::Image> _icon;
    unsigned _layoutWidth, _layoutHeight;
};

}  // namespace tesselgrove
