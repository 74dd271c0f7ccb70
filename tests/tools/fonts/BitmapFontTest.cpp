/*
 * Builds bitmap fonts from a real typeface and checks that the XML descriptor and the page agree
 * with each other and with the recipe. JSON text becomes a FontRecipe, BitmapFontBuilder::build
 * turns that and a set of characters into a page and a descriptor, and glyphs() reads the
 * descriptor back into a map by code point. The layout tests compare numbers from that map. The
 * last test stays with the recipe parser and expects a refusal to name the field at fault.
 */
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <string>

#include "fonts/BitmapFontBuilder.h"
#include "fonts/FontRecipe.h"

namespace {

using bmfont::BitmapFontBuilder;
using bmfont::FontRecipe;

// A recipe that does not parse fails the test here but is still returned, because a fatal
// assertion cannot be used in a function with a result.
FontRecipe recipe(const std::string& json) {
    FontRecipe r;
    std::string reason;
    EXPECT_TRUE(FontRecipe::parse(json, r, &reason)) << reason;
    return r;
}

// The fields are filled by position in glyphs(), so their order here and there must change
// together.
struct Glyph {
    int x, y, width, height, xoffset, yoffset, xadvance;
};

// The document belongs to the caller because pugixml nodes are only handles into it, and a test
// goes on to read the line height and the kerning from it.
std::map<unsigned, Glyph> glyphs(const std::string& descriptor, pugi::xml_document& doc) {
    EXPECT_TRUE(doc.load_string(descriptor.c_str()));
    std::map<unsigned, Glyph> out;
    for (auto c : doc.child("font").child("chars").children("char"))
        out[c.attribute("id").as_uint()] = {c.attribute("x").as_int(),       c.attribute("y").as_int(),
                                            c.attribute("width").as_int(),   c.attribute("height").as_int(),
                                            c.attribute("xoffset").as_int(), c.attribute("yoffset").as_int(),
                                            c.attribute("xadvance").as_int()};
    return out;
}

TEST(BitmapFontBuilder, RendersTheWholeSetInsideItsPage) {
    auto chars = BitmapFontBuilder::asciiSet();
    // Adds the accented letters and the arrow to the ASCII set; characters already there change
    // nothing.
    for (char32_t c : BitmapFontBuilder::codePoints("Bon appétit ! Ça → 1 000")) chars.insert(c);
    chars.insert(0x4E00);  // a character the face lacks
    BitmapFontBuilder::Result font;
    std::string skipped, error;
    ASSERT_TRUE(BitmapFontBuilder::build(DEJAVU_SANS_BOLD, "GridNumeric",
                                         recipe(R"({"size": 30, "fill": "#FFFFFF", "outline": {"width": 3, "color": "#4A2C17"}})"),
                                         chars, font, &skipped, &error))
        << error;
    // A character that the face lacks does not fail the build. It is reported by its code point
    // and left out, hence one glyph fewer than characters asked for below.
    EXPECT_EQ(skipped, "U+4E00");
    EXPECT_EQ(font.page.name, "GridNumeric");
    pugi::xml_document doc;
    auto g = glyphs(font.descriptor, doc);
    EXPECT_EQ(g.size(), chars.size() - 1);
    for (char32_t c : {U'A', U'é', U'Ç', U'→', U'0'}) EXPECT_TRUE(g.count(c)) << static_cast<unsigned>(c);
    pugi::xml_node common = doc.child("font").child("common");
    EXPECT_EQ(doc.child("font").child("info").attribute("size").as_int(), 30);
    EXPECT_EQ(common.attribute("scaleW").as_int(), font.page.width);
    EXPECT_EQ(common.attribute("scaleH").as_int(), font.page.height);
    // A line is the design size high; capitals and figures, outline included, sit in its middle
    // (each glyph's picture has one clear pixel around it).
    EXPECT_EQ(common.attribute("lineHeight").as_int(), 30);
    for (char32_t c : {U'H', U'0', U'8'}) {
        // For a missing glyph this would add one made of zeros, whose middle of 0 fails the check
        // against 15.
        const Glyph& glyph = g[c];
        // The clear pixel is taken off at both ends, so an offset of -1 is still allowed: the ink
        // then starts at the very top of the line.
        EXPECT_GE(glyph.yoffset + 1, 0) << static_cast<char>(c);
        EXPECT_LE(glyph.yoffset + glyph.height - 1, 30) << static_cast<char>(c);
        EXPECT_NEAR(glyph.yoffset + glyph.height / 2.0, 15, 2) << static_cast<char>(c);
    }
    for (const auto& [id, glyph] : g) {
        EXPECT_GT(glyph.xadvance, 0) << id;
        EXPECT_LE(glyph.x + glyph.width, font.page.width) << id;
        EXPECT_LE(glyph.y + glyph.height, font.page.height) << id;
    }
    // A space has nothing to draw and so takes no room on the page, but the loop above still
    // demands an advance, or words would run together.
    EXPECT_EQ(g[' '].width, 0);
    // Kerning pairs of the face come along (DejaVu kerns "AV").
    bool kernsAV = false;
    // A negative amount draws the V closer to the A. One such pair is enough to show that the
    // kerning was carried over.
    for (auto k : doc.child("font").child("kernings").children("kerning"))
        kernsAV = kernsAV || (k.attribute("first").as_uint() == 'A' && k.attribute("second").as_uint() == 'V' && k.attribute("amount").as_int() < 0);
    EXPECT_TRUE(kernsAV);
}

TEST(BitmapFontBuilder, TheOutlineWidensEveryGlyphByItsWidthOnEachSide) {
    std::set<char32_t> chars{U'O', U'8'};
    BitmapFontBuilder::Result plain, stroked;
    // Both fonts have the same size and fill, so the outline accounts for any difference in the
    // numbers below.
    ASSERT_TRUE(BitmapFontBuilder::build(DEJAVU_SANS_BOLD, "a", recipe(R"({"size": 50, "fill": "#FFFFFF"})"), chars, plain, nullptr, nullptr));
    ASSERT_TRUE(BitmapFontBuilder::build(DEJAVU_SANS_BOLD, "b", recipe(R"({"size": 50, "fill": "#FFFFFF", "outline": {"width": 4, "color": "#000000"}})"),
                                         chars, stroked, nullptr, nullptr));
    pugi::xml_document d1, d2;
    auto p = glyphs(plain.descriptor, d1), s = glyphs(stroked.descriptor, d2);
    for (char32_t c : chars) {
        // An outline of 4 on both sides adds 8, with one pixel allowed for rounding to whole
        // pixels.
        EXPECT_NEAR(s[c].width - p[c].width, 8, 1) << static_cast<char>(c);
        EXPECT_NEAR(s[c].height - p[c].height, 8, 1) << static_cast<char>(c);
        // The advance grows by one outline width and not by two, so neighbouring pictures stand 4
        // pixels closer than in the plain font.
        EXPECT_EQ(s[c].xadvance - p[c].xadvance, 4);
    }
    // The outline colour lies round the white fill: the page holds dark opaque pixels.
    bool dark = false;
    // The top byte is alpha and the rest is colour. Clear pixels may also have a colour of zero,
    // so only fully opaque ones are counted as outline.
    for (auto px : stroked.page.pixels) dark = dark || ((px >> 24) == 0xFF && (px & 0xFFFFFF) == 0);
    EXPECT_TRUE(dark);
}

TEST(FontRecipe, RejectsBadRecipesWithTheField) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The recipes with a size and a fill break one rule each, so the reason can only come from the
    // field under test. The numbers lie just past the limits or well past them: 3 is under 6, and
    // 40 is over 16.
    Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"fill": "#FFFFFF"})", "size: missing"},
        {R"({"size": 30})", "fill: missing"},
        {R"({"size": 3, "fill": "#FFFFFF"})", "size: a number from 6 to 256"},
        {R"({"size": 30, "fill": "white"})", "fill: a colour is"},
        {R"({"size": 30, "fill": ["#FFFFFF"]})", "fill: one colour or a list of two"},
        {R"({"size": 30, "fill": "#FFFFFF", "outline": {"width": 3}})", "outline.color: missing"},
        {R"({"size": 30, "fill": "#FFFFFF", "outline": {"width": 40, "color": "#000000"}})", "outline.width: a number from 0 to 16"},
        {R"({"size": 30, "fill": "#FFFFFF", "glow": true})", "glow: unknown field"},
        {R"({"size": 30, "fill": "#FFFFFF", "chars": 8212})", "chars: a text"},
    };
    for (const auto& c : cases) {
        FontRecipe r;
        std::string reason;
        EXPECT_FALSE(FontRecipe::parse(c.json, r, &reason)) << c.json;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.json << " gave: " << reason;
    }
    FontRecipe r;
    std::string error;
    EXPECT_FALSE(FontRecipe::load("/nonexistent/Font.json", r, &error));
    // Loading puts the path before the reason, and the whole message is compared, so a change in
    // its wording shows here.
    EXPECT_EQ(error, "/nonexistent/Font.json: cannot be read");
}

}  // namespace
