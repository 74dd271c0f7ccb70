/*
 * Checks a table of named emoji characters and the lookup that finds them by name. A small decoder
 * turns a text back into its code point, so that the tests can compare numbers and reject entries
 * made of several characters. One test pins the table's size, ranges and uniqueness, and the
 * others query it by name, covering letter case, near misses and the regular clock face names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "lib/unicode/Emojis.h"
#include "lib/unicode/EmojisTable.h"

namespace {

using lib::Emojis;

// The code point of a text that holds exactly one UTF-8 character, or -1.
long singleCodePoint(std::string_view s) {
    if (s.empty()) return -1;
    auto b = static_cast<unsigned char>(s[0]);
    // The leading bits give the length: 110 means two bytes, 1110 three and 11110 four. A
    // continuation byte in first place matches none of them and yields 0, which is rejected below.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || s.size() != len) return -1;
    // Strips the length bits from the first byte. For C2 A9 the mask is 0x1F, leaving 2; shifting
    // by six and adding 0x29 gives 0xA9.
    long cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

TEST(Emojis, TableHoldsTheRowsOfCodePoints) {
    // high part of the code point -> number of emojis in that row
    const std::map<long, int> rows = {{0x00, 2},    {0x20, 2},   {0x21, 10},   {0x23, 18},   {0x25, 8},
                                      {0x26, 77},   {0x27, 33},  {0x29, 2},    {0x2B, 7},    {0x1F0, 2},
                                      {0x1F1, 15},  {0x1F2, 15}, {0x1F3, 241}, {0x1F4, 255}, {0x1F5, 136},
                                      {0x1F6, 172}, {0x1F9, 80}};
    std::map<long, int> counted;
    std::set<long> points;
    std::set<std::string_view> names;
    for (const auto& e : lib::EMOJI_TABLE) {
        long cp = singleCodePoint(e.character);
        // Stops here on a bad entry, since -1 must not enter the sets and row counts.
        ASSERT_GE(cp, 0) << e.name << " is not one code point";
        points.insert(cp);
        names.insert(e.name);
        ++counted[cp >> 8];
        for (char c : e.name) ASSERT_TRUE(std::isupper(c) || std::isdigit(c) || c == '_') << e.name;
    }
    // The row counts add up to 1075 entries, so 1075 distinct points and names leave no room for
    // duplicates.
    EXPECT_EQ(points.size(), 1075u);
    EXPECT_EQ(names.size(), 1075u);
    EXPECT_EQ(counted, rows);
    EXPECT_EQ(*points.begin(), 0xA9);
    EXPECT_EQ(*points.rbegin(), 0x1F9C0);
    for (long cp : points) {
        // Regional indicators form flags in pairs and skin tones modify another emoji, so neither
        // belongs in a table of single characters.
        EXPECT_FALSE(cp >= 0x1F1E6 && cp <= 0x1F1FF) << "regional indicator " << cp;
        EXPECT_FALSE(cp >= 0x1F3FB && cp <= 0x1F3FF) << "skin tone " << cp;
        EXPECT_FALSE(cp < 0x80) << "ASCII " << cp;
    }
}

TEST(Emojis, GetFindsEveryNameInAnyLetterCase) {
    for (const auto& e : lib::EMOJI_TABLE) {
        std::string lower(e.name);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return std::tolower(c); });
        ASSERT_EQ(Emojis::get(e.name), e.character);
        ASSERT_EQ(Emojis::get(lower), e.character);
    }
}

TEST(Emojis, NamesAndLookups) {
    struct Case {
        std::string_view name;
        long codePoint;  // -1: no such constant
    };
    const Case cases[] = {
        {"REGISTERED_SIGN", 0xAE},
        {"DOUBLE_EXCLAMATION_MARK", 0x203C},
        {"LEFT_POINTING_MAGNIFYING_GLASS", 0x1F50D},
        {"CLOCK_FACE_ONE_THIRTY", 0x1F55C},
        {"CHEESE_WEDGE", 0x1F9C0},
        {"cheese_wedge", 0x1F9C0},
        {"Cheese_Wedge", 0x1F9C0},
        {"HEAVY_BLACK_HEART", 0x2764},  // the bare heart, no variation selector
        {"CLOCK_FACE_ONE_O_CLOCK", 0x1F550},
        {"CLOCK_FACE_TWELVE_O_CLOCK", 0x1F55B},
        {"CLOCK_FACE_ONE_OCLOCK", -1},
        {"CHEESE WEDGE", -1},
        {"LEFT-POINTING MAGNIFYING GLASS", -1},
        {"LEFT_POINTING_MAGNIFYING_GLASS ", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        std::string_view got = Emojis::get(c.name);
        if (c.codePoint < 0) {
            // Compared with the empty text directly, because singleCodePoint also gives -1 for a
            // malformed or longer result.
            EXPECT_EQ(got, "") << c.name;
        } else {
            EXPECT_EQ(singleCodePoint(got), c.codePoint) << c.name;
        }
    }
    EXPECT_EQ(Emojis::CHEESE_WEDGE, "\xF0\x9F\xA7\x80");
    EXPECT_EQ(Emojis::COPYRIGHT_SIGN, "\xC2\xA9");
}

TEST(Emojis, AllTwelveFullHourClockFacesUseOClock) {
    const char* hours[] = {"ONE",   "TWO",   "THREE", "FOUR", "FIVE",   "SIX",
                           "SEVEN", "EIGHT", "NINE",  "TEN",  "ELEVEN", "TWELVE"};
    long cp = 0x1F550;
    for (const char* h : hours) {
        // The twelve full hours are consecutive, from 0x1F550 for ONE to 0x1F55B for TWELVE, so
        // one counter follows the list of names.
        EXPECT_EQ(singleCodePoint(Emojis::get(std::string("CLOCK_FACE_") + h + "_O_CLOCK")), cp++) << h;
        EXPECT_EQ(Emojis::get(std::string("CLOCK_FACE_") + h + "_OCLOCK"), "") << h;
    }
}

}  // namespace
