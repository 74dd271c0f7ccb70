/*
 * Builds a font from its XML descriptor, either over a bare texture size or over a real texture.
 * Parsing checks the header, then the glyphs, then the kerning pairs, which need the glyphs to be
 * in place. The texture variant parses first and then cuts a sub-texture for each glyph that has
 * an area. A failure at any step returns an error and no font.
 */
#include "runtime/text/BitmapFont.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <optional>

#include "runtime/display/Texture.h"

namespace rt {

namespace {

// Keeps only the first error, so a caller can read several attributes and check once. That check
// must come before a required value is dereferenced, since a failed read returns nothing.
struct Reader {
    std::string error;

    // The attribute as a finite number; records an error when it is absent or not a number.
    std::optional<double> number(const pugi::xml_node& node, const char* name, bool required = true) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            if (required && error.empty()) error = std::string("<") + node.name() + "> lacks " + name;
            return std::nullopt;
        }
        const std::string_view text = a.value();
        double v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be consumed, so "12px" is refused, as is a leading space or plus
        // sign. The parser accepts "inf" and "nan", which the finite check turns away.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
            if (error.empty()) error = std::string("<") + node.name() + "> " + name + " is not a number: \"" +
                                       std::string(text) + "\"";
            return std::nullopt;
        }
        return v;
    }
};

}  // namespace

BitmapFontResult BitmapFont::parse(std::string_view xml, double textureWidth, double textureHeight) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) return {nullptr, std::string("font descriptor is not XML: ") + parsed.description()};
    const pugi::xml_node root = doc.child("font");
    if (!root) return {nullptr, "font descriptor has no <font>"};
    const pugi::xml_node info = root.child("info");
    const pugi::xml_node common = root.child("common");
    if (!info || !common) return {nullptr, "font descriptor lacks <info> or <common>"};

    Reader r;
    auto font = std::shared_ptr<BitmapFont>(new BitmapFont());
    font->name_ = info.attribute("face").value();
    const auto size = r.number(info, "size");
    const auto lineHeight = r.number(common, "lineHeight");
    const auto base = r.number(common, "base", false);
    if (!r.error.empty()) return {nullptr, r.error};
    // A negative size asks for the cell height rather than the glyph height; the size is the same.
    font->size_ = std::fabs(*size);
    font->lineHeight_ = *lineHeight;
    // A missing base falls back to the line height, while a malformed one has already been refused
    // above.
    font->baseline_ = base.value_or(*lineHeight);
    if (font->size_ == 0 || font->lineHeight_ <= 0) return {nullptr, "font size and lineHeight must be above 0"};

    for (const pugi::xml_node c : root.child("chars").children("char")) {
        const auto id = r.number(c, "id");
        const auto x = r.number(c, "x"), y = r.number(c, "y");
        const auto w = r.number(c, "width"), h = r.number(c, "height");
        const auto xOffset = r.number(c, "xoffset", false), yOffset = r.number(c, "yoffset", false);
        const auto xAdvance = r.number(c, "xadvance");
        if (!r.error.empty()) return {nullptr, r.error};
        if (*id < 0 || *id > 0x10FFFF || *id != std::floor(*id))
            return {nullptr, "char id " + std::string(c.attribute("id").value()) + " is no code point"};
        // A glyph may touch the texture's edge but not cross it: in a width of 256, x 246 with
        // width 10 passes and x 250 with width 10 fails.
        if (*x < 0 || *y < 0 || *w < 0 || *h < 0 || *x + *w > textureWidth || *y + *h > textureHeight)
            return {nullptr, "char " + std::string(c.attribute("id").value()) + " lies outside the font's texture"};
        BitmapChar ch;
        ch.id = static_cast<char32_t>(*id);
        ch.x = *x, ch.y = *y, ch.width = *w, ch.height = *h;
        ch.xOffset = xOffset.value_or(0), ch.yOffset = yOffset.value_or(0), ch.xAdvance = *xAdvance;
        // A repeated id replaces the earlier glyph.
        font->chars_[ch.id] = std::move(ch);
    }
    for (const pugi::xml_node k : root.child("kernings").children("kerning")) {
        const auto first = r.number(k, "first"), second = r.number(k, "second"), amount = r.number(k, "amount");
        if (!r.error.empty()) return {nullptr, r.error};
        // A pair of glyphs the font lacks changes nothing.
        if (*first < 0 || *first > 0x10FFFF || *second < 0 || *second > 0x10FFFF) continue;
        auto it = font->chars_.find(static_cast<char32_t>(*second));
        // Stored on the second glyph under the first one's id, matching the lookup by preceding
        // glyph: first 65, second 86, amount -2 puts -2 under 65 in glyph 86.
        if (it != font->chars_.end()) it->second.kernings[static_cast<char32_t>(*first)] = *amount;
    }
    return {font, ""};
}

BitmapFontResult BitmapFont::fromTexture(const std::shared_ptr<Texture>& texture, std::string_view xml) {
    if (!texture) return {nullptr, "font texture is missing"};
    BitmapFontResult r = parse(xml, texture->width(), texture->height());
    if (!r) return r;
    r.font->texture_ = texture;
    for (auto& [id, ch] : r.font->chars_) {
        // A glyph without area, such as a space, gets no texture but still moves the pen, so users
        // must expect a null texture.
        if (ch.width <= 0 || ch.height <= 0) continue;
        TextureResult glyph = Texture::fromTexture(texture, Rectangle(ch.x, ch.y, ch.width, ch.height));
        if (!glyph) return {nullptr, "char " + std::to_string(id) + ": " + glyph.error};
        ch.texture = std::move(glyph.texture);
    }
    return r;
}

const BitmapChar* BitmapFont::getChar(char32_t id) const {
    auto it = chars_.find(id);
    return it == chars_.end() ? nullptr : &it->second;
}

}  // namespace rt
