#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/games/TypeCounts.h"

using tesselgrove::Gem;
using tesselgrove::TypeCounts;

namespace {

std::vector<std::pair<std::string, std::uint32_t>> entries(const TypeCounts& counts) {
    return {counts.begin(), counts.end()};
}

TEST(TypeCounts, AGemsCountIsTheEntryOfItsTypeText) {
    Gem red, blue, green;
    red.setType("red");
    blue.setType("blue");
    green.setType("green");
    TypeCounts counts;
    counts["red"] = 2;
    EXPECT_EQ(counts.countOf(green), 0u);
    EXPECT_FALSE(counts.contains("green")) << "reading a missing count makes no entry";
    for (int i = 0; i < 3; ++i) ++counts.of(red);
    ++counts.of(blue);
    counts["red"] += 10;  // by text, after the entry was reached by kind
    EXPECT_EQ(counts.countOf(red), 15u);
    EXPECT_EQ(counts.at("red"), 15u);
    EXPECT_EQ(counts.countOf(blue), 1u);
    EXPECT_EQ(entries(counts), (std::vector<std::pair<std::string, std::uint32_t>>{{"blue", 1}, {"red", 15}}));
    EXPECT_THROW(counts.at("green"), std::out_of_range);
    EXPECT_EQ(counts.find("green"), counts.end());

    // A gem that changes type counts under its new text.
    red.setType("green");
    ++counts.of(red);
    EXPECT_EQ(counts.at("green"), 1u);
    EXPECT_EQ(counts.at("red"), 15u);
}

// Every way of taking entries away: the counts reached by kind before are not written again (under
// the sanitizer build a write through a stale entry is a use after free) and start again at 0.
TEST(TypeCounts, EntriesTakenAwayAreNotReachedAgainByKind) {
    struct Case {
        const char* name;
        std::function<void(TypeCounts&)> takeAway;
    };
    const Case cases[] = {
        {"erase by text", [](TypeCounts& c) { c.erase("red"); }},
        {"erase at", [](TypeCounts& c) { c.erase(c.find("red")); }},
        {"clear", [](TypeCounts& c) { c.clear(); }},
        {"copy assigned", [](TypeCounts& c) { c = TypeCounts{{"blue", 4}}; }},
        {"move assigned",
         [](TypeCounts& c) {
             TypeCounts other{{"blue", 4}};
             c = std::move(other);
         }},
    };
    for (const auto& c : cases) {
        Gem red;
        red.setType("red");
        TypeCounts counts;
        ++counts.of(red);
        ++counts.of(red);
        c.takeAway(counts);
        EXPECT_EQ(counts.countOf(red), 0u) << c.name;
        ++counts.of(red);
        EXPECT_EQ(counts.at("red"), 1u) << c.name;
    }
}

TEST(TypeCounts, ACopyCountsApartFromItsOriginal) {
    Gem red;
    red.setType("red");
    TypeCounts original;
    ++original.of(red);
    TypeCounts copy = original;
    ++copy.of(red);
    ++copy.of(red);
    EXPECT_EQ(original.countOf(red), 1u);
    EXPECT_EQ(copy.countOf(red), 3u);

    TypeCounts moved = std::move(original);
    ++moved.of(red);
    EXPECT_EQ(moved.at("red"), 2u);
    EXPECT_EQ(copy.at("red"), 3u);
    EXPECT_TRUE(copy == (TypeCounts{{"red", 3}}));
}

}  // namespace
