// Renders a bitmap font from a TrueType face with FreeType: every glyph of the set is filled,
// outlined with the FreeType stroker and shadowed as its recipe says, then packed into one glyph
// page. The descriptor places each glyph inside that page:
//   <font><info face size/><common lineHeight base scaleW scaleH pages/><pages><page/></pages>
//   <chars count><char id x y width height xoffset yoffset xadvance page chnl/>...</chars>
//   <kernings count><kerning first second amount/>...</kernings></font>
#pragma once

#include <set>
#include <string>

#include "atlas/Picture.h"
#include "fonts/FontRecipe.h"

namespace bmfont {

class BitmapFontBuilder {
public:
    struct Result {
        atlas::Picture page;  // named after the font
        std::string descriptor;
        int glyphs = 0;
    };

    // Printable ASCII (32 to 126).
    static std::set<char32_t> asciiSet();
    // The code points of a UTF-8 text (invalid bytes are skipped).
    static std::set<char32_t> codePoints(const std::string& utf8);

    // Code points the face has no glyph for are left out and listed in `skipped`.
    static bool build(const std::string& facePath, const std::string& name, const FontRecipe& recipe,
                      const std::set<char32_t>& chars, Result& out, std::string* skipped, std::string* error);
};

}  // namespace bmfont
