/*
 * Checks which effects, sounds and view calls this game's animation manager gives for a killed
 * gem, and how long they last. The fixture supplies the grid, the recorded sounds and a loop that
 * the tests advance by hand in milliseconds, while the manager takes its times in seconds. The
 * usual path is to make a gem, kill its view, look at the effects on the grid, then advance past
 * their end and see them gone. The time set is static state shared with other tests, so it is
 * swapped in before each test and put back after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "cobblewick/model/TimeSetCB.h"
#include "cobblewick/view/game/VGemAnimationManagerCB.h"
#include "cobblewick/view/game/VGridCB.h"
#include "cobblewick/view/game/animations/VKillPanAnimationCB.h"
#include "lib/ui/Image.h"
#include "runtime/display/Stage.h"
#include "support/game/KillStepFixture.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

// The cases name only the fields of a gem that differ from a plain one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace cobblewick;
using tesselgrove::AssetHelper;
using tesselgrove::VGrid;

class GemAnimationManagerCBTest : public killstep::KillStepFixture<VGridCB> {
protected:
    // The engine's time set is kept aside and this game's is in place before the base fixture is
    // set up.
    void SetUp() override {
        // This game's times: 0.3 s default, 1.4 s for a colour bomb.
        engineTimes = std::exchange(tesselgrove::TQ::timeSet, std::make_shared<TimeSetCB>());
        KillStepFixture::SetUp();
    }
    void TearDown() override {
        // The base goes down first, still under this game's times; the engine's return last, so
        // that later tests do not run with the wrong ones.
        KillStepFixture::TearDown();
        tesselgrove::TQ::timeSet = engineTimes;
    }
    // The cast is unchecked: it relies on the grid holding this game's own manager.
    VGemAnimationManagerCB& manager() { return static_cast<VGemAnimationManagerCB&>(*vgrid->animationManager); }
    // The cells of the visible zone bursts, from their first ray's place.
    std::vector<std::pair<int, int>> bursts() const {
        // Pairs come in child order, which the expected lists depend on. Finished bursts stay
        // among the children, hidden, so visibility decides whether one counts.
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < vgrid->numChildren(); ++i)
            if (auto* pan = dynamic_cast<VKillPanAnimationCB*>(vgrid->getChildAt(i)); pan && pan->visible())
                out.emplace_back(static_cast<int>(VGrid::toCells(pan->light[0]->x())),
                                 static_cast<int>(VGrid::toCells(pan->light[0]->y())));
        return out;
    }

    std::shared_ptr<tesselgrove::TimeSet> engineTimes;
};

// Each row names the gem, then the call its view should get, the effects, and the score label. The
// step of 1 s differs from the default of 0.3 s on purpose: "die 1" shows a kill that follows the
// step, "die 0.3" one that keeps the game's own time.
TEST_F(GemAnimationManagerCBTest, KillTableInThisGamesLook) {
    // Steps here die over 1 s; this game's default die time is 0.3 s.
    const killstep::KillCase cases[] = {
        {"zone: the burst on top of the gems", {.power = "zone"}, "dieZoneCenter 0.3", "pan", "none"},
        {"zone_big: three bursts down its column", {.power = "zone_big"}, "dieZoneCenter 0.3", "pan pan pan", "none"},
        {"col: the view goes at once, the sweep carries it", {.power = "col", .points = 40}, "dieImmediate", "knife",
         "image score_40"},
        {"zone_row: a cross and a burst", {.power = "zone_row"}, "dieImmediate", "knife knife pan", "none"},
        {"zone_col: the same cross", {.x = 0, .power = "zone_col"}, "dieImmediate", "knife knife pan", "none"},
        {"a colour bomb spins", {.type = "bomb"}, "die 1", "bomb", "none"},
        {"struck by a colour bomb, with its combo power", {.type = "box_1", .trigger = "bomb"}, "dieBomb 385 175 1 -",
         "", "none"},
        {"box", {.type = "box_1", .points = 100}, "dieImmediate", "box", "text 100"},
        {"plain", {.points = 60}, "die 0.3", "", "image score_60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        checkKill(c, 1, 0.4);
    }
}

// The burst covers the gem's row and its two neighbours. Row 4 gives rows 3, 4 and 5; row 0 would
// need row -1 and row 8 would need row 9, so each of those keeps two bursts.
TEST_F(GemAnimationManagerCBTest, BigZoneBurstsOffTheBoardAreSkippedNotWrapped) {
    struct Case {
        std::int32_t row;
        std::vector<std::pair<int, int>> bursts;
    };
    const Case cases[] = {
        {4, {{2, 3}, {2, 4}, {2, 5}}},
        {0, {{2, 0}, {2, 1}}},
        {8, {{2, 7}, {2, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        manager().resetSounds();
        manager().kill(*viewOf(makeGem({.x = 2, .y = c.row, .power = "zone_big"})), 0.4, 0.4);
        EXPECT_EQ(bursts(), c.bursts);
        EXPECT_EQ(played(), std::vector<std::string>{AssetHelper::SOUND_POWER_ZONE});
        // Without clearing the record, the next case would also see this case's sound.
        sound->plays.clear();
        // Two seconds outlast the bursts, so the next case starts with them hidden and free for
        // reuse.
        loop.advance(2000);
        EXPECT_TRUE(bursts().empty());
    }
    // Both bursts of the pool served every step: none was made for a cell off the board.
    EXPECT_EQ(count<VKillPanAnimationCB>(), 3);
}

// Two bombs killed after one reset give two sounds in all, the zone sound before the bomb's. The
// step time passed is 0.3 s, yet both must spin for the bomb time of 1.4 s.
TEST_F(GemAnimationManagerCBTest, ColourBombSpinsForTheBombTimeWithTheZoneSoundFirst) {
    manager().resetSounds();
    manager().kill(*viewOf(makeGem({.type = "bomb"})), 0.3, 0.4);
    manager().kill(*viewOf(makeGem({.x = 1, .type = "bomb"})), 0.3, 0.4);
    EXPECT_EQ(played(), (std::vector<std::string>{AssetHelper::SOUND_POWER_ZONE, AssetHelper::SOUND_BOMB}));
    // 1380 ms is just short of the 1.4 s and 40 ms more is just past it, which pins the end from
    // both sides.
    loop.advance(1380);
    EXPECT_EQ(effects(), "bomb bomb");
    loop.advance(40);
    EXPECT_EQ(effects(), "");
}

TEST_F(GemAnimationManagerCBTest, SparkFliesToTheReceivingGemsViewAndReturnsItsTime) {
    auto from = makeGem({.x = 1, .y = 1});
    auto gem = makeGem({.x = 4, .y = 5});
    gem->setPower("row");
    const double T = manager().playTransformSquare(gem, from);
    // From cell (1,1) to (4,5) is 3 across and 4 down, a distance of 5, so the flight takes 0.4 +
    // 0.25 = 0.65 s. Neighbours are 1 apart and give 0.45 s.
    EXPECT_DOUBLE_EQ(T, 0.4 + 0.05 * 5);
    EXPECT_EQ(effects(), "spark");
    loop.advance(T * 1000 + 20);
    EXPECT_EQ(effects(), "");

    // A neighbour in the same row.
    EXPECT_DOUBLE_EQ(manager().playTransformSquare(makeGem({.x = 2}), makeGem({.x = 3})), 0.45);
    loop.advance(500);
    EXPECT_EQ(effects(), "");
}

TEST_F(GemAnimationManagerCBTest, BrokenWrapperPlaysSilentlyAtTheGemsCell) {
    manager().playWrapperBroken(makeGem({.x = 7, .y = 2}), 0.5);
    EXPECT_EQ(effects(), "wrapper");
    EXPECT_TRUE(played().empty());
    loop.advance(520);
    EXPECT_EQ(effects(), "");
}

TEST_F(GemAnimationManagerCBTest, MidEffectPictures) {
    struct Case {
        const char* golden;
        killstep::GemSpec gem;
        double at;  // seconds into the step
    };
    // Nine cells of 70 pixels make 630, so the stage is exactly the size of the board.
    auto stage = std::make_shared<rt::Stage>(630, 630);
    stage->setColor(0x2B1B10);
    stage->addChild(vgrid);
    const Case cases[] = {
        {"kill_row_sweep", {.x = 2, .y = 4, .power = "row"}, 0.25},
        {"kill_zone_burst", {.x = 4, .y = 4, .power = "zone"}, 0.3},
        {"kill_colour_bomb", {.x = 4, .y = 4, .type = "bomb"}, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // Reseeding for each case keeps its picture independent of how many random numbers the
        // earlier cases drew.
        rt::setRandom(std::make_shared<rt::SeededRandom>(11));
        manager().resetSounds();
        manager().kill(*viewOf(makeGem(c.gem)), 0.3, 0.4);
        loop.advance(c.at * 1000);
        EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(*stage), testsupport::goldenPath(__FILE__, c.golden)));
        // The effects must have run out before the next picture; the longest, the colour bomb,
        // needs 1.4 s.
        loop.advance(3000);
    }
}

}  // namespace
