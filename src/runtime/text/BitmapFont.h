// A bitmap font read from its XML descriptor (info size; common lineHeight, base; char id x y
// width height xoffset yoffset xadvance; kerning first second amount) over the texture that holds
// its glyphs, usually an atlas region named after the font.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/text/BitmapChar.h"

namespace rt {

class BitmapFont;

// A font, or the reason why the descriptor gave none.
struct BitmapFontResult {
    std::shared_ptr<BitmapFont> font;
    std::string error;
    explicit operator bool() const { return font != nullptr; }
};

class BitmapFont {
public:
    // The descriptor over a texture of the given size in points: every glyph must lie inside it.
    static BitmapFontResult parse(std::string_view xml, double textureWidth, double textureHeight);
    // The descriptor over the texture of its glyphs; each glyph gets its region as a texture.
    static BitmapFontResult fromTexture(const std::shared_ptr<Texture>& texture, std::string_view xml);

    const std::string& name() const { return name_; }
    // The size the glyphs were drawn at; a text of font size -1 uses it.
    double size() const { return size_; }
    double lineHeight() const { return lineHeight_; }
    double baseline() const { return baseline_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    bool hasChar(char32_t id) const { return chars_.count(id) != 0; }
    // None for a glyph the font lacks.
    const BitmapChar* getChar(char32_t id) const;
    const std::map<char32_t, BitmapChar>& chars() const { return chars_; }

protected:
    BitmapFont() = default;
    std::string name_;
    double size_ = 0;
    double lineHeight_ = 0;
    double baseline_ = 0;
    std::map<char32_t, BitmapChar> chars_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace rt
