// Pack levels played to their end on the whole game screen through its touches, against the headless
// runner with the same level, seed and bot: both end in one state. Each play keeps pictures of its
// start card, of a cascade and of its end views in the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "runtime/display/Stage.h"
#include "runtime/fs/Files.h"
#include "support/bot/Bot.h"
#include "support/game/GameScreenFixture.h"
#include "support/play/ScreenPlay.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/games/Game.h"

namespace {

const std::vector<bot::PackLevel>& pack() {
    static const std::vector<bot::PackLevel> levels = bot::loadPack(LEVELS_PACKAGE_DIR);
    return levels;
}

struct Case {
    const char* name;
    std::uint32_t level;
    std::uint32_t seed;
    std::uint32_t boosters;
    double boosterRate;
    bool won;
};

class ScreenPlayTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenPlayTest, EndsAsTheHeadlessRunner) {
    const Case& c = GetParam();
    const auto found = std::find_if(pack().begin(), pack().end(), [&c](const auto& l) { return l.id == c.level; });
    ASSERT_NE(found, pack().end());
    bot::PlayOptions options;
    options.seed = c.seed;
    options.boosters = c.boosters;
    options.boosterRate = c.boosterRate;
    const bot::PlayResult headless = bot::playLevel(found->record, c.level, options);
    ASSERT_EQ(headless.won, c.won) << "the case no longer plays what it is named after";

    const std::string folder = std::string(ARTIFACTS_DIR) + "/" + c.name;
    std::filesystem::create_directories(folder);
    std::vector<std::string> shots;
    play::ScreenPlay screen(found->record, c.level, {options});
    ASSERT_EQ(screen.error(), "");
    const bot::PlayResult onScreen = screen.run({}, [&](const std::string& moment) {
        const rt::Bitmap picture = gamescreen::render(screen.stage(), 720, 1280);
        EXPECT_TRUE(rt::Files::writeFileAtomically(folder + "/" + moment + ".png", picture.encodePng()).ok);
        shots.push_back(moment);
    });

    EXPECT_EQ(onScreen.stopped, "");
    EXPECT_EQ(onScreen.won, headless.won);
    EXPECT_EQ(onScreen.failureReason, headless.failureReason);
    EXPECT_EQ(onScreen.score, headless.score);
    EXPECT_EQ(onScreen.stars, headless.stars);
    EXPECT_EQ(onScreen.moves, headless.moves);
    EXPECT_EQ(onScreen.board, headless.board);
    EXPECT_EQ(shots, (std::vector<std::string>{"start", "cascade", "end"}));
    if (c.boosters > 0) {
        // Every in-play booster was touched on the bar at least once.
        const auto& set = *screen.game()->boosters;
        for (const auto& b : {set.fork, set.knife, set.sieve, set.moves})
            EXPECT_LT(b->quantity(), c.boosters) << *b->type;
    }
}

INSTANTIATE_TEST_SUITE_P(Pack, ScreenPlayTest,
                         ::testing::Values(Case{"won", 3, 3, 0, 0, true}, Case{"lost", 2, 0, 0, 0, false},
                                           Case{"boosters", 3, 1, 2, 0.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
