/*
 * Checks font lookup against a list injected through setFontLister, so that only the last test
 * depends on the fonts of the machine. The fixture's lister counts its reads, and tests change the
 * fixture's vector after a first query to show that later queries answer from the kept copy.
 * Installing a lister has to drop that copy, since each fixture test counts its reads from zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/utils/FontUtils.h"

namespace {

using lib::FontUtils;

// Installs a font list that counts how often it is read; restores the device list afterwards.
class FontUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this, so it must be replaced before the fixture goes away; TearDown
        // does that.
        FontUtils::setFontLister([this] {
            ++reads;
            return fonts;
        });
    }
    void TearDown() override { FontUtils::setFontLister(nullptr); }

    std::vector<std::string> fonts = {"Arial", "Noto Sans", "DejaVu Sans"};
    int reads = 0;
};

TEST_F(FontUtilsTest, HasFontMatchesWholeNamesExactly) {
    EXPECT_TRUE(FontUtils::hasFont("Noto Sans"));
    EXPECT_TRUE(FontUtils::hasFont("Arial"));
    EXPECT_FALSE(FontUtils::hasFont("arial"));
    EXPECT_FALSE(FontUtils::hasFont("Noto"));
    EXPECT_FALSE(FontUtils::hasFont("Noto Sans "));
    EXPECT_FALSE(FontUtils::hasFont(""));
}

TEST_F(FontUtilsTest, GetFirstSupported) {
    struct Case {
        std::vector<std::string> candidates;
        std::optional<std::string> expected;
    };
    // The order of the candidates decides, not that of the list: DejaVu Sans wins over Arial
    // although Arial is installed first.
    const Case cases[] = {
        {{"Roboto", "SF Pro", "Noto Sans", "OnePlus Slate", "Slate", "Arial"}, "Noto Sans"},
        {{"DejaVu Sans", "Arial"}, "DejaVu Sans"},
        {{"Roboto", "noto sans", "Slate"}, "Slate"},  // none present: the last name
        {{"Roboto"}, "Roboto"},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FontUtils::getFirstSupported(c.candidates), c.expected);
}

TEST_F(FontUtilsTest, TheListIsReadOnceAndKept) {
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(FontUtils::hasFont("Later Font"));
    // The first query has already stored the list, so this name stays unknown and
    // getFirstSupported passes over it to Arial.
    fonts.push_back("Later Font");
    EXPECT_FALSE(FontUtils::hasFont("Later Font"));
    EXPECT_EQ(FontUtils::getFirstSupported({"Later Font", "Arial"}), "Arial");
    EXPECT_EQ(reads, 1);
}

TEST_F(FontUtilsTest, AnEmptyListIsKeptToo) {
    // Having read an empty list must count as read; treating empty as not yet read would call the
    // lister again and find Arial.
    fonts.clear();
    EXPECT_FALSE(FontUtils::hasFont("Arial"));
    fonts.push_back("Arial");
    EXPECT_FALSE(FontUtils::hasFont("Arial"));
    EXPECT_EQ(reads, 1);
}

TEST(FontUtilsDevice, ListsTheInstalledFamilies) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    FontUtils::setFontLister(nullptr);
    std::vector<std::string> families = FontUtils::deviceFonts();
    // A family may be installed as several files, yet it must be listed once.
    EXPECT_EQ(std::count(families.begin(), families.end(), "DejaVu Sans"), 1);
    EXPECT_TRUE(FontUtils::hasFont("DejaVu Sans"));
    EXPECT_FALSE(FontUtils::hasFont("dejavu sans"));
    EXPECT_EQ(FontUtils::getFirstSupported({"No Such Font Family", "DejaVu Sans", "Arial"}), "DejaVu Sans");
}

}  // namespace
