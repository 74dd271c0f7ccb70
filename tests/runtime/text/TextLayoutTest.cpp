/*
 * Tests bitmap text without drawing it: reading a font descriptor, registering fonts by name,
 * decoding UTF-8 and arranging glyphs. TextLayout::arrange takes a font, a text, a box and
 * options, and returns the placed glyphs with their extent, the line count, the size used and
 * whether the text fits. The expected numbers are sums of the fixture font's metrics, so a change
 * to that font changes them too. Most layouts are set to the top left, which leaves positions free
 * of alignment.
 */
#include <gtest/gtest.h>

#include "FixtureFont.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/BitmapFontRegistry.h"
#include "runtime/text/TextLayout.h"
#include "runtime/text/Utf8.h"

namespace {

using rt::HAlign;
using rt::TextLayout;
using rt::TextLayoutOptions;
using rt::VAlign;

// Parsed once and kept, so every call gives the same object; the registry test compares pointers
// and relies on that. 64 by 32 is the page size the glyph rectangles are checked against.
std::shared_ptr<rt::BitmapFont> fixture() {
    static auto font = rt::BitmapFont::parse(rt::test::fixtureFontXml(), 64, 32).font;
    return font;
}

// With this alignment a glyph's position is just the pen plus the glyph's own offsets.
TextLayoutOptions topLeft() {
    TextLayoutOptions o;
    o.hAlign = HAlign::Left;
    o.vAlign = VAlign::Top;
    return o;
}

TEST(BitmapFont, ReadsTheDescriptor) {
    auto font = fixture();
    // The descriptor also has a kerning pair whose second code, 999, has no glyph; that does not
    // make the font invalid.
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "Fixture");
    EXPECT_EQ(font->size(), 10);
    EXPECT_EQ(font->lineHeight(), 12);
    EXPECT_EQ(font->baseline(), 10);
    EXPECT_TRUE(font->hasChar(U'A'));
    EXPECT_FALSE(font->hasChar(U'Z'));
    EXPECT_EQ(font->getChar(U'Z'), nullptr);
    // Kerning is asked of the second glyph, with the code of the one before it. A pair that isn't
    // listed gives 0.
    EXPECT_EQ(font->getChar(U'V')->kerning(U'A'), -2);
    EXPECT_EQ(font->getChar(U'V')->kerning(U'V'), 0);
}

TEST(BitmapFont, BadDescriptorsAreRefusedWithTheirReason) {
    const std::string good = rt::test::fixtureFontXml();
    // If the fixture's text changes and a search string is no longer in it, replace throws on the
    // npos from find, so a case can't quietly test an intact descriptor.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Apart from the first two, each case damages one thing in a valid descriptor. A glyph 2 wide
    // at x 63 ends at 65, past the 64 of the page, and a negative y is outside as well.
    const struct {
        std::string xml;
        const char* reason;
    } cases[] = {
        {"<font><info", "not XML"},
        {"<other/>", "no <font>"},
        {replaced(R"(lineHeight="12")", ""), "lacks lineHeight"},
        {replaced(R"(size="10")", R"(size="big")"), "size is not a number"},
        {replaced(R"(lineHeight="12")", R"(lineHeight="0")"), "above 0"},
        {replaced(R"(<char id="65" x="0" y="0" width="8")", R"(<char id="65" x="0" y="0")"), "lacks width"},
        {replaced(R"(id="105" x="16")", R"(id="105" x="63")"), "outside"},
        {replaced(R"(id="105" x="16" y="0")", R"(id="105" x="16" y="-1")"), "outside"},
        {replaced(R"(<char id="65")", R"(<char id="1e9")"), "no code point"},
        {replaced(R"(first="65" second="86")", R"(first="65")"), "lacks second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto r = rt::BitmapFont::parse(c.xml, 64, 32);
        EXPECT_FALSE(r);
        // The reason is checked too, as a descriptor refused on other grounds would otherwise pass
        // for the right one.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

TEST(BitmapFont, RegistryByName) {
    rt::BitmapFontRegistry::registerBitmapFont(fixture());
    rt::BitmapFontRegistry::registerBitmapFont(fixture(), "Other");
    EXPECT_EQ(rt::BitmapFontRegistry::getBitmapFont("Fixture"), fixture());
    EXPECT_EQ(rt::BitmapFontRegistry::getBitmapFont("Other"), fixture());
    rt::BitmapFontRegistry::unregisterBitmapFont("Other");
    EXPECT_EQ(rt::BitmapFontRegistry::getBitmapFont("Other"), nullptr);
    // Names are matched with their case.
    EXPECT_EQ(rt::BitmapFontRegistry::getBitmapFont("fixture"), nullptr);
    // The registry is static, so the names are taken out before other tests look in it.
    rt::BitmapFontRegistry::unregisterBitmapFont("Fixture");
}

TEST(TextLayout, WidthsWithAndWithoutKerning) {
    const struct {
        const char* text;
        bool kerning;
        double right;
    } cases[] = {
        {"AV", true, 15},    // V at 9 - 2
        {"AV", false, 17},   // V at 9
        {"VA", true, 17},    // no pair for V then A
        {"AiA", true, 20},   // i at 9 (+1), A at 12
        {"A A", true, 21},   // space advances 4
        {"AZA", true, 17},   // a glyph the font lacks is skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutOptions o = topLeft();
        o.kerning = c.kerning;
        auto r = TextLayout::arrange(*fixture(), c.text, TextLayout::UNBOUNDED, TextLayout::UNBOUNDED, o);
        EXPECT_EQ(r.lines, 1);
        EXPECT_DOUBLE_EQ(r.left, 0);
        // The right edge is where the last glyph's pixels end, not where the pen goes next: for
        // "AV" 7 + 8 = 15, while the pen would stand at 16.
        EXPECT_DOUBLE_EQ(r.right, c.right);
        EXPECT_DOUBLE_EQ(r.top, 1);
        EXPECT_DOUBLE_EQ(r.bottom, 11);
    }
}

TEST(TextLayout, WrapsAtSpacesAndBreaksLongWords) {
    // In the third case two leading spaces put A at 8, ending at 16; the next word doesn't fit in
    // 18 and starts at 0 on its own line, without the space before it. In "AAAAA" a third glyph
    // would end at 26, so the word breaks after every two.
    const struct {
        const char* text;
        double width;
        std::vector<std::pair<double, double>> glyphs;  // x, y of each drawn glyph
        bool fits;
    } cases[] = {
        // "AA" is 17 wide; "AA AA" needs 39.
        {"AA AA", 20, {{0, 1}, {9, 1}, {0, 13}, {9, 13}}, true},
        {"AA AA", 39, {{0, 1}, {9, 1}, {22, 1}, {31, 1}}, true},
        // Leading spaces stay; the spaces before a wrapped word go.
        {"  A AA", 18, {{8, 1}, {0, 13}, {9, 13}}, true},
        {"AAAAA", 20, {{0, 1}, {9, 1}, {0, 13}, {9, 13}, {0, 25}}, false},
        {"A\nA", 100, {{0, 1}, {0, 13}}, true},
        {"A\r\nA", 100, {{0, 1}, {0, 13}}, true},
        {"A", 3, {{0, 1}}, false},  // one glyph per line at least
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" in ") + std::to_string(c.width));
        auto r = TextLayout::arrange(*fixture(), c.text, c.width, TextLayout::UNBOUNDED, topLeft());
        // Fatal, because the loop below reads both lists by the same index.
        ASSERT_EQ(r.chars.size(), c.glyphs.size());
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            EXPECT_DOUBLE_EQ(r.chars[i].x, c.glyphs[i].first) << i;
            EXPECT_DOUBLE_EQ(r.chars[i].y, c.glyphs[i].second) << i;
        }
        // A word cut in two makes this false even though no line passes the width, which is how
        // automatic scaling can tell that it should go smaller.
        EXPECT_EQ(r.fits, c.fits);
    }
}

TEST(TextLayout, WithoutWordWrapEveryLineStaysWhole) {
    TextLayoutOptions o = topLeft();
    // The line feed still starts a new line; just the wrapping at the width is off. The first line
    // then runs to 39 in a box of 20, so the text does not fit.
    o.wordWrap = false;
    auto r = TextLayout::arrange(*fixture(), "AA AA\nA", 20, TextLayout::UNBOUNDED, o);
    EXPECT_EQ(r.lines, 2);
    ASSERT_EQ(r.chars.size(), 5u);
    EXPECT_DOUBLE_EQ(r.right, 39);
    EXPECT_FALSE(r.fits);
    // A height of exactly one line, 12, is enough.
    EXPECT_TRUE(TextLayout::arrange(*fixture(), "AA AA", TextLayout::UNBOUNDED, 12, o).fits);
}

TEST(TextLayout, AlignsEachLineByItsDrawnWidth) {
    // Lines "AV" (15 wide) and "i" (drawn from 1 to 3) in a box 40 by 30; the block is 24 high.
    const struct {
        // A line is moved by its right edge as counted from the pen's start, not by the width of
        // its ink. "i" ends at 3, so centring moves it (40 - 3) / 2 = 18.5, and its offset of 1
        // gives 19.5; on the right it is 37 + 1. Vertically the spare 6 is halved or taken whole:
        // 3 + 1 = 4 and 6 + 1 = 7.
        HAlign h;
        VAlign v;
        double firstX, secondX, firstY;
    } cases[] = {
        {HAlign::Left, VAlign::Top, 0, 1, 1},
        {HAlign::Center, VAlign::Center, 12.5, 19.5, 4},
        {HAlign::Right, VAlign::Bottom, 25, 38, 7},
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.hAlign = c.h;
        o.vAlign = c.v;
        auto r = TextLayout::arrange(*fixture(), "AV\ni", 40, 30, o);
        ASSERT_EQ(r.chars.size(), 3u);
        EXPECT_DOUBLE_EQ(r.chars[0].x, c.firstX);
        EXPECT_DOUBLE_EQ(r.chars[2].x, c.secondX);
        EXPECT_DOUBLE_EQ(r.chars[0].y, c.firstY);
        // Both alignments move the block as a whole, so the lines stay one line height apart.
        EXPECT_DOUBLE_EQ(r.chars[2].y, c.firstY + 12);
    }
}

TEST(TextLayout, SizeLeadingAndNativeSize) {
    TextLayoutOptions o = topLeft();
    o.size = 20;
    // Leading is in the font's own units and scales with the text: the second line starts at 12 +
    // 3 = 15, its glyph 1 lower, all doubled to 32. V is at (9 - 2) * 2 = 14 and ends at 30.
    o.leading = 3;
    auto r = TextLayout::arrange(*fixture(), "AV\nA", TextLayout::UNBOUNDED, TextLayout::UNBOUNDED, o);
    ASSERT_EQ(r.chars.size(), 3u);
    EXPECT_DOUBLE_EQ(r.chars[1].x, 14);
    EXPECT_DOUBLE_EQ(r.chars[2].y, (15 + 1) * 2.0);
    EXPECT_DOUBLE_EQ(r.chars[2].scale, 2);
    EXPECT_DOUBLE_EQ(r.right, 30);
    // Options without a size use the font's own.
    EXPECT_EQ(TextLayout::arrange(*fixture(), "A", 100, 100, topLeft()).size, 10);
}

TEST(TextLayout, AutoScaleShrinksByWholePointsUntilItFits) {
    // Sizes go down in whole steps. For "AAAA", 6 would still need 21 of the 20 available and 5
    // needs 17.5. In the last case even size 1 is 3.5 wide, so the search stops there with a text
    // that doesn't fit.
    const struct {
        const char* text;
        double width, height;
        double size;
    } cases[] = {
        // "AAAA" is 35 wide at size 10: in 20 it would break, so it needs 35 * s / 10 <= 20.
        {"AAAA", 20, 12, 5},
        // "AA AA" wraps in 20 at size 10 (24 high); in 12 high it must fit on one line of 39.
        {"AA AA", 20, 12, 5},
        {"AA AA", 20, 24, 10},
        {"A", 100, 100, 10},
        {"AAAA", 0.5, 0.5, 1},  // never below 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutOptions o = topLeft();
        o.autoScale = true;
        auto r = TextLayout::arrange(*fixture(), c.text, c.width, c.height, o);
        EXPECT_EQ(r.size, c.size);
        // The one case that ends at size 1 is also the one that never fits, so the expected size
        // serves as the expected answer here.
        EXPECT_EQ(r.fits, c.size > 1);
        if (r.fits) {
            EXPECT_LE(r.right, c.width);
            EXPECT_LE(r.bottom, c.height);
        }
    }
}

TEST(TextLayout, EmptyTextAndMalformedUtf8) {
    // Empty text has no lines at all, not one empty line.
    auto empty = TextLayout::arrange(*fixture(), "", 100, 100, topLeft());
    EXPECT_EQ(empty.lines, 0);
    EXPECT_TRUE(empty.chars.empty());
    // A sequence cut off at the end gives one replacement character for each of its bytes, here
    // two, after a valid two-byte character.
    EXPECT_EQ(rt::decodeUtf8("A\xC3\xA9\xE2\x82"), (std::vector<char32_t>{U'A', U'\u00e9', 0xFFFD, 0xFFFD}));
    // An overlong zero and an encoded surrogate are both refused, again byte by byte: 2 + 3
    // replacements.
    EXPECT_EQ(rt::decodeUtf8("\xC0\x80\xED\xA0\x80"), (std::vector<char32_t>(5, 0xFFFD)));
    // Four bytes become a single code point above 0xFFFF, not a surrogate pair.
    EXPECT_EQ(rt::decodeUtf8("\xF0\x9F\x98\x80"), std::vector<char32_t>{0x1F600});
}

}  // namespace
