/*
 * Checks edits of bitmap font descriptors: scaling, shifts of advance and offset, and the option
 * object that combines them. The single edits return a new document and leave their input alone,
 * so one parsed descriptor serves several checks; adjustXML gives back its input when it has no
 * options or only a space width. Results are compared as attribute text, which makes rounding and
 * empty values visible.
 */
#include "lib/loading/BitmapFontUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace lib::test {

namespace {

// Glyphs 32 and 9 are space and tab. Glyph 65 has odd sizes, a negative xoffset and an empty
// yoffset, to reach rounding below zero and values that are not numbers.
const char* const FONT =
    "<font><info face=\"grid\" size=\"25\"/><common lineHeight=\"31\" scaleW=\"256\" scaleH=\"128\" pages=\"1\"/>"
    "<chars count=\"3\">"
    "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"7\" page=\"0\"/>"
    "<char id=\"9\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"20\" page=\"0\"/>"
    "<char id=\"65\" x=\"11\" y=\"3\" width=\"15\" height=\"17\" xoffset=\"-3\" yoffset=\"\" xadvance=\"13\" page=\"0\"/>"
    "</chars><kernings><kerning first=\"65\" second=\"65\" amount=\"-1\"/></kernings></font>";

// Reads the first match. A path or name that is not found also gives an empty string, so an
// expected empty value does not prove that the attribute exists.
std::string attr(const XmlDocument& xml, const char* path, const char* name) {
    return xml.document.select_node(path).node().attribute(name).value();
}

}  // namespace

TEST(BitmapFontUtilsTest, ScaleRoundsEverySizeDownAndLeavesOtherAttributes) {
    auto in = XmlDocument::parse(FONT);
    // Halves go down, not towards zero: 25 gives 12.5 and then 12, -3 gives -1.5 and then -2, and
    // -1 stays -1. Ids and page counts are not sizes and keep their values.
    auto out = BitmapFontUtils::scaleFontXML(*in, 0.5);
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    } cases[] = {
        {"//info", "size", "12"},           {"//common", "lineHeight", "15"},
        {"//common", "scaleW", "128"},      {"//char[@id='65']", "x", "5"},
        {"//char[@id='65']", "xoffset", "-2"}, {"//kerning", "amount", "-1"},
        {"//char[@id='65']", "id", "65"},   {"//common", "pages", "1"},
        {"//char[@id='65']", "yoffset", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(attr(*out, c.path, c.name), c.expected) << c.path << " " << c.name;
    EXPECT_EQ(attr(*in, "//info", "size"), "25");  // the input is untouched
}

TEST(BitmapFontUtilsTest, AdvanceAndOffsetAdjustments) {
    auto in = XmlDocument::parse(FONT);
    // By default space and tab keep their advance while glyph 65 goes from 13 to 15. Passing false
    // includes them, so the space goes from 7 to 5.
    auto skipSpace = BitmapFontUtils::adjustXAdvanceFontXML(*in, 2);
    EXPECT_EQ(attr(*skipSpace, "//char[@id='65']", "xadvance"), "15");
    EXPECT_EQ(attr(*skipSpace, "//char[@id='32']", "xadvance"), "7");
    EXPECT_EQ(attr(*skipSpace, "//char[@id='9']", "xadvance"), "20");
    auto all = BitmapFontUtils::adjustXAdvanceFontXML(*in, -2, false);
    EXPECT_EQ(attr(*all, "//char[@id='32']", "xadvance"), "5");

    auto lowered = BitmapFontUtils::adjustYOffsetFontXML(*in, 3);
    EXPECT_EQ(attr(*lowered, "//char[@id='32']", "yoffset"), "3");
    EXPECT_EQ(attr(*lowered, "//char[@id='65']", "yoffset"), "");  // empty stays empty
    EXPECT_EQ(attr(*in, "//char[@id='32']", "yoffset"), "0");
}

// Numbers at the end of the range and a nesting too deep for recursion are edited like any other.
TEST(BitmapFontUtilsTest, ExtremeDescriptorsAreEditedWithoutOverflow) {
    // This is the largest signed 64-bit value, so adding 3 in that type would overflow. The result
    // is compared as a double because only its magnitude matters.
    auto huge = XmlDocument::parse("<font><chars><char id=\"65\" xadvance=\"9223372036854775807\"/></chars></font>");
    auto moved = BitmapFontUtils::adjustXAdvanceFontXML(*huge, 3);
    EXPECT_GT(std::stod(attr(*moved, "//char", "xadvance")), 9e18);

    // A walk that called itself once per level could exhaust the stack at this depth.
    constexpr int DEPTH = 300000;
    std::string deep;
    for (int i = 0; i < DEPTH; ++i) deep += "<g>";
    deep += "<char id=\"65\" width=\"10\"/>";
    for (int i = 0; i < DEPTH; ++i) deep += "</g>";
    auto scaled = BitmapFontUtils::scaleFontXML(*XmlDocument::parse(deep), 0.5);
    EXPECT_EQ(attr(*scaled, "//char", "width"), "5");
}

TEST(BitmapFontUtilsTest, AdjustXmlAppliesTheOptionsInOrder) {
    auto in = XmlDocument::parse(FONT);
    // Undefined options return the very same document, not an equal copy.
    EXPECT_EQ(BitmapFontUtils::adjustXML(in, rt::Value()), in);

    // Glyph 65 advances 13 + 1 = 14 and the tab's yoffset becomes 0 + 2 = 2. The space width
    // replaces the advance of glyph 32 outright, 7 becoming 9.
    auto out = BitmapFontUtils::adjustXML(
        in, rt::Value::object({{"xadvance", 1}, {"yoffset", 2}, {"spaceWidth", 9}}));
    EXPECT_NE(out, in);
    EXPECT_EQ(attr(*out, "//char[@id='65']", "xadvance"), "14");
    EXPECT_EQ(attr(*out, "//char[@id='9']", "yoffset"), "2");
    EXPECT_EQ(attr(*out, "//char[@id='32']", "xadvance"), "9");
    EXPECT_EQ(attr(*in, "//char[@id='32']", "xadvance"), "7");

    // Only a space width: written into the given descriptor.
    auto same = BitmapFontUtils::adjustXML(in, rt::Value::object({{"spaceWidth", 4}}));
    EXPECT_EQ(same, in);
    EXPECT_EQ(attr(*in, "//char[@id='32']", "xadvance"), "4");
}

}  // namespace lib::test
