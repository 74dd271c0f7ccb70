/*
 * Turns a font face and a recipe into one glyph page and an XML descriptor. For each code point,
 * build() rasterises the fill and the optional outline into Coverage masks, blends shadow, outline
 * and fill into a picture, and hands all pictures to AtlasPacker. The packed regions are then
 * matched back to their glyphs by name to write the character entries. Mask positions are relative
 * to the pen on the baseline, with y growing downwards, until the offsets turn them into line
 * positions.
 */
#include "fonts/BitmapFontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "atlas/AtlasPacker.h"

namespace bmfont {

namespace {

// A glyph layer as coverage over the canvas, plus its top-left corner relative to the pen
// (x right, y down from the baseline).
struct Coverage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
};

// Takes ownership of the glyph: FT_Glyph_To_Bitmap is told to destroy the original, and the bitmap
// that replaces it is freed here after copying. The caller must not use its glyph pointer
// afterwards.
bool rasterise(FT_Glyph glyph, Coverage& out) {
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) return false;
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    out.left = bitmapGlyph->left;
    // FreeType counts `top` upwards from the baseline, so it is negated to fit y down: a glyph
    // reaching 12 pixels up gets top -12.
    out.top = -bitmapGlyph->top;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // Source rows are bitmap.pitch bytes apart, which can differ from the width, while the copy is
    // packed.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.alpha[y * out.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    FT_Done_Glyph(glyph);
    return true;
}

// Takes pen-relative coordinates and gives 0 outside the mask, so callers can sample the whole
// canvas, or an empty mask, without testing bounds.
std::uint8_t coverageAt(const Coverage& c, int x, int y) {
    x -= c.left;
    y -= c.top;
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
    return c.alpha[y * c.width + x];
}

struct Pixel {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// Source-over blending. The colour comes in unmultiplied and is scaled by its own alpha times the
// coverage, while dst stays premultiplied. Opaque red at coverage 0.5 over opaque black gives r
// 0.5 and a 1.
void over(Pixel& dst, const FontRecipe::Colour& c, double coverage) {
    double a = c.a * coverage;
    dst.r = c.r * a + dst.r * (1 - a);
    dst.g = c.g * a + dst.g * (1 - a);
    dst.b = c.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

// Builds the key that ties a glyph to its packed region, from the decimal code point: 'A' gives
// "g65". Pictures are named with it and regions looked up by it, so both uses must agree.
std::string utf8Name(char32_t cp) { return "g" + std::to_string(static_cast<unsigned long>(cp)); }

}  // namespace

std::set<char32_t> BitmapFontBuilder::asciiSet() {
    std::set<char32_t> set;
    for (char32_t c = 32; c <= 126; ++c) set.insert(c);
    return set;
}

std::set<char32_t> BitmapFontBuilder::codePoints(const std::string& text) {
    std::set<char32_t> set;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or an impossible lead. Such a byte, or a sequence cut off by the end of the text,
        // is stepped over singly.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For E2 82 AC, 0xE2 & 0x0F is 2, then 0x82 after the second byte and 0x20AC after
        // the third.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 2) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a broken sequence only one byte is skipped, so a valid character starting inside
        // it is still found. Control characters below 32, such as line breaks, are not collected.
        i += valid ? length : 1;
        if (valid && cp >= 32) set.insert(cp);
    }
    return set;
}

// `out` and `skipped` are written only on success. The characters come from an ordered set, so the
// descriptor lists them by ascending code point.
bool BitmapFontBuilder::build(const std::string& facePath, const std::string& name, const FontRecipe& recipe,
                              const std::set<char32_t>& chars, Result& out, std::string* skipped, std::string* error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        if (error) *error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, facePath.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        if (error) *error = facePath + ": not a font file FreeType can read";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(recipe.size));
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library, &stroker);
    // The stroker takes its radius in 1/64 pixel, so a width of 1.5 becomes 96. The stroke spreads
    // that far to both sides of the contour, and the fill painted later covers the inner side.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(recipe.outlineWidth * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);

    // The outline width in whole pixels, rounded up (1.5 gives 2), because the advances and
    // offsets in the descriptor are integers.
    const int ow = static_cast<int>(std::ceil(recipe.outlineWidth));
    // Face metrics are in 1/64 pixel. The descender is negative below the baseline, so it is
    // negated into a positive depth.
    const int ascender = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
    const int descender = static_cast<int>(std::lround(-face->size->metrics.descender / 64.0));
    // A line is the design size high, so a text at the font's own size fits a box of that height.
    // The face's ascender-to-descender span is centred on it; accents, descenders, the outline and
    // the shadow may reach past the line.
    const int lineHeight = recipe.size;
    // Distance from the top of the line to the baseline. With size 32, ascender 30 and descender 8
    // it is (32 + 30 - 8) / 2 = 27, so the 38-pixel span runs from -3 to 35, 3 pixels past the
    // line at each end.
    const int base = static_cast<int>(std::lround((lineHeight + ascender - descender) / 2.0));

    struct Glyph {
        char32_t cp;
        FT_UInt index;
        int xoffset = 0, yoffset = 0, xadvance = 0;
        // Stays true for glyphs with nothing to draw, such as the space. They get a zero rectangle
        // in the descriptor but keep their advance.
        bool empty = true;
    };
    std::vector<Glyph> glyphs;
    std::vector<atlas::AtlasPacker::Input> pictures;
    std::string missing;
    for (char32_t cp : chars) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the face's missing-glyph box, so the code point is listed as, for example,
        // U+20AC and not drawn.
        if (index == 0) {
            missing += (missing.empty() ? "" : " ") + std::string("U+") + [&] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
                return std::string(buf);
            }();
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP)) continue;
        Glyph g{cp, index};
        // The advance is in 1/64 pixel, and the outline widens it: 640 with ow 2 gives 10 + 2 =
        // 12.
        g.xadvance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0)) + ow;
        FT_Glyph fillGlyph = nullptr;
        FT_Get_Glyph(face->glyph, &fillGlyph);
        Coverage fill, stroke;
        bool hasOutline = recipe.outlineWidth > 0;
        if (hasOutline) {
            FT_Glyph strokeGlyph = nullptr;
            // Stroking replaces and destroys its input, so it works on a copy; the original is
            // still needed for the fill.
            FT_Glyph_Copy(fillGlyph, &strokeGlyph);
            FT_Glyph_Stroke(&strokeGlyph, stroker, 1);
            rasterise(strokeGlyph, stroke);
        }
        rasterise(fillGlyph, fill);
        // The outermost layer, which sets the canvas size and is also the shape the shadow is cast
        // from.
        const Coverage& shape = hasOutline ? stroke : fill;
        if (shape.width > 0 && shape.height > 0) {
            // The canvas holds the outline, the fill and the shadow, with one clear pixel around.
            int x0 = std::min(fill.left, shape.left), y0 = std::min(fill.top, shape.top);
            int x1 = std::max(fill.left + fill.width, shape.left + shape.width);
            int y1 = std::max(fill.top + fill.height, shape.top + shape.height);
            if (recipe.shadow) {
                x0 = std::min(x0, shape.left + recipe.shadowX);
                y0 = std::min(y0, shape.top + recipe.shadowY);
                x1 = std::max(x1, shape.left + shape.width + recipe.shadowX);
                y1 = std::max(y1, shape.top + shape.height + recipe.shadowY);
            }
            --x0, --y0, ++x1, ++y1;
            atlas::AtlasPacker::Input input;
            // The offsets below are measured from this canvas's corner, so the picture is packed
            // whole, clear border included.
            input.trim = false;
            input.picture.name = utf8Name(cp);
            input.picture.width = x1 - x0;
            input.picture.height = y1 - y0;
            input.picture.pixels.assign(static_cast<std::size_t>(input.picture.width) * input.picture.height, 0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    Pixel p;
                    // Layers are painted back to front: shadow, outline, fill. Sampling at x -
                    // shadowX moves the shadow right for a positive shadowX, and likewise down for
                    // shadowY.
                    if (recipe.shadow)
                        over(p, recipe.shadowColour, coverageAt(shape, x - recipe.shadowX, y - recipe.shadowY) / 255.0);
                    if (hasOutline) over(p, recipe.outline, coverageAt(stroke, x, y) / 255.0);
                    // Gradient from the ascender line (top colour) to the baseline (bottom colour).
                    double t = std::clamp((y + ascender) / static_cast<double>(std::max(1, ascender)), 0.0, 1.0);
                    FontRecipe::Colour c{recipe.fillTop.r + (recipe.fillBottom.r - recipe.fillTop.r) * t,
                                         recipe.fillTop.g + (recipe.fillBottom.g - recipe.fillTop.g) * t,
                                         recipe.fillTop.b + (recipe.fillBottom.b - recipe.fillTop.b) * t,
                                         recipe.fillTop.a + (recipe.fillBottom.a - recipe.fillTop.a) * t};
                    over(p, c, coverageAt(fill, x, y) / 255.0);
                    // The channels are already premultiplied, so they are only clamped, rounded
                    // and placed in Picture's ARGB order.
                    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                    input.picture.pixels[static_cast<std::size_t>(y - y0) * input.picture.width + (x - x0)] =
                        byte(p.a) << 24 | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
                }
            // A glyph can have a shape and still no visible pixel, for instance when the recipe's
            // colours are fully transparent. It is then treated like a blank.
            bool visible = false;
            for (auto px : input.picture.pixels) visible = visible || (px >> 24);
            if (visible) {
                g.empty = false;
                // Shifting by ow keeps the outline from starting left of the pen. A fill at 0 with
                // a 2-pixel outline has x0 = -3 including the clear border, so xoffset is -1 and
                // the outline begins at 0.
                g.xoffset = x0 + ow;
                // Turns a baseline-relative top into a distance from the top of the line: base 27
                // and y0 -22 give 5.
                g.yoffset = base + y0;
                pictures.push_back(std::move(input));
            }
        }
        glyphs.push_back(g);
    }

    atlas::AtlasPacker::Result packed;
    atlas::AtlasPacker::Options options;
    options.padding = 1;
    options.powerOfTwo = false;
    std::string packError;
    // With blanks only there is nothing to pack, which counts as success and leaves the page empty
    // for the 1x1 fallback below.
    bool ok = pictures.empty() || atlas::AtlasPacker::pack(std::move(pictures), options, packed, &packError);
    if (!ok) {
        if (error) *error = name + ": " + packError;
    } else {
        // The map points into packed.regions, so that list must not change while the entries are
        // being written.
        std::map<std::string, const atlas::AtlasPacker::Region*> regions;
        for (const auto& r : packed.regions) regions[r.name] = &r;
        std::string chars_xml, kerning_xml;
        int kernings = 0;
        for (const auto& g : glyphs) {
            const atlas::AtlasPacker::Region* r = g.empty ? nullptr : regions[utf8Name(g.cp)];
            chars_xml += "    <char id=\"" + std::to_string(static_cast<unsigned long>(g.cp)) + "\" x=\"" +
                         std::to_string(r ? r->x : 0) + "\" y=\"" + std::to_string(r ? r->y : 0) + "\" width=\"" +
                         std::to_string(r ? r->width : 0) + "\" height=\"" + std::to_string(r ? r->height : 0) +
                         "\" xoffset=\"" + std::to_string(g.xoffset) + "\" yoffset=\"" + std::to_string(g.yoffset) +
                         "\" xadvance=\"" + std::to_string(g.xadvance) + "\" page=\"0\" chnl=\"15\"/>\n";
        }
        // Tries each ordered pair, including a glyph with itself, so the work grows with the
        // square of the set: 100 glyphs mean 10,000 lookups. Amounts that round to 0 pixels are
        // left out.
        if (FT_HAS_KERNING(face))
            for (const auto& a : glyphs)
                for (const auto& b : glyphs) {
                    FT_Vector delta{0, 0};
                    if (FT_Get_Kerning(face, a.index, b.index, FT_KERNING_DEFAULT, &delta)) continue;
                    long amount = std::lround(delta.x / 64.0);
                    if (amount == 0) continue;
                    ++kernings;
                    kerning_xml += "    <kerning first=\"" + std::to_string(static_cast<unsigned long>(a.cp)) +
                                   "\" second=\"" + std::to_string(static_cast<unsigned long>(b.cp)) + "\" amount=\"" +
                                   std::to_string(amount) + "\"/>\n";
                }
        if (packed.page.width == 0) {  // a set of blanks only
            packed.page.width = packed.page.height = 1;
            packed.page.pixels.assign(1, 0);
        }
        // The page is moved out here, so the descriptor must take its size from out.page and no
        // longer from packed.page.
        out.page = std::move(packed.page);
        out.page.name = name;
        out.glyphs = static_cast<int>(glyphs.size());
        std::string family = std::string(face->family_name ? face->family_name : "") +
                             (face->style_name ? std::string(" ") + face->style_name : "");
        // The descriptor names the page file as the font name plus ".png", so the page has to be
        // saved under that name beside it.
        out.descriptor = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n  <info face=\"" + family + "\" size=\"" +
                         std::to_string(recipe.size) + "\" bold=\"1\" italic=\"0\" outline=\"" + std::to_string(ow) +
                         "\"/>\n  <common lineHeight=\"" + std::to_string(lineHeight) + "\" base=\"" + std::to_string(base) +
                         "\" scaleW=\"" + std::to_string(out.page.width) + "\" scaleH=\"" + std::to_string(out.page.height) +
                         "\" pages=\"1\" packed=\"0\"/>\n  <pages>\n    <page id=\"0\" file=\"" + name +
                         ".png\"/>\n  </pages>\n  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n" + chars_xml +
                         "  </chars>\n  <kernings count=\"" + std::to_string(kernings) + "\">\n" + kerning_xml +
                         "  </kernings>\n</font>\n";
        if (skipped) *skipped = missing;
    }
    // Reached whether or not packing succeeded. The library goes last because the stroker and the
    // face were created from it.
    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace bmfont
