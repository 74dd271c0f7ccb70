// A text struck through by a slanted, half-transparent bar across its drawn part: an old price
// or quantity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/text/TextLayout.h"

namespace tesselgrove {

class TextField;

class VBarredText : public rt::Sprite {
public:
    VBarredText(int width, int height, const std::string& text, double fontSize, std::uint32_t color,
                rt::HAlign align = rt::HAlign::Left, double barThickness = 4, std::uint32_t barColor = 0xFF0000);

    const std::shared_ptr<TextField>& textField() const { return _textField; }
    const std::shared_ptr<rt::Quad>& bar() const { return _bar; }

private:
    std::shared_ptr<TextField> _textField;
    std::shared_ptr<rt::Quad> _bar;
};

}  // namespace tesselgrove
