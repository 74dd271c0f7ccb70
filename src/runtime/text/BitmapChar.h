// One glyph of a bitmap font: its region in the font's texture, where it is drawn relative to the
// pen, how far it moves the pen, and the kerning after each preceding glyph.
#pragma once

#include <map>
#include <memory>

namespace rt {

class Texture;

struct BitmapChar {
    char32_t id = 0;
    double x = 0, y = 0, width = 0, height = 0;  // the region, in the font texture's points
    double xOffset = 0, yOffset = 0, xAdvance = 0;
    std::map<char32_t, double> kernings;  // by the id of the glyph before
    std::shared_ptr<Texture> texture;     // the region as a texture, once the font has one

    double kerning(char32_t previous) const {
        auto it = kernings.find(previous);
        return it == kernings.end() ? 0 : it->second;
    }
};

}  // namespace rt
