#include "cobblewick/view/utils/AssetHelperCB.h"

#include <gtest/gtest.h>

#include <set>

namespace cobblewick::test {

TEST(AssetHelperCBTest, ThisGamesSoundTableSharesTwoFiles) {
    AssetHelperCB helper("assets/");
    ASSERT_EQ(helper.sounds.size(), 25u);
    EXPECT_EQ(std::set<std::string>(helper.sounds.begin(), helper.sounds.end()).size(), 23u);
    EXPECT_EQ(helper.sounds[0], "021948321-little-cute-things-loop");
    EXPECT_EQ(AssetHelperCB::SOUND_CLEAVER, AssetHelperCB::SOUND_STEAM);
    EXPECT_EQ(AssetHelperCB::SOUND_BANG, AssetHelperCB::SOUND_POWER_ZONE);
    EXPECT_EQ(helper.sounds[24], "021895130-spinning-washing-machine-short");
}

}  // namespace cobblewick::test
