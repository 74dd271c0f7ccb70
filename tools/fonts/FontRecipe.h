// How one bitmap font looks, read from its JSON recipe:
//   {"size": 60,                                  pixel size of the em, and the line height
//    "fill": "#FFFFFF" | ["#FFFFFF", "#FFD54F"],  one colour, or top and bottom of a gradient
//    "outline": {"width": 4, "color": "#4A2C17"}, optional, drawn with the FreeType stroker
//    "shadow": {"x": 0, "y": 3, "color": "#4A2C1799"},  optional, the outlined shape offset
//    "chars": "—"}                                 optional, characters to hold besides printable
//                                                  ASCII and those of the texts the tool is given
// Colours are #RRGGBB or #RRGGBBAA.
#pragma once

#include <cstdint>
#include <string>

namespace bmfont {

struct FontRecipe {
    struct Colour {
        double r = 1, g = 1, b = 1, a = 1;
    };
    int size = 0;
    Colour fillTop, fillBottom;
    double outlineWidth = 0;
    Colour outline;
    bool shadow = false;
    int shadowX = 0, shadowY = 0;
    Colour shadowColour;
    std::string chars;  // UTF-8

    // False with "<file>: <reason>" for a file that is missing, not JSON or breaks the format.
    static bool load(const std::string& path, FontRecipe& out, std::string* error);
    static bool parse(const std::string& text, FontRecipe& out, std::string* reason);
};

}  // namespace bmfont
