// A level of the pack played to its end through touches: a fixed seed and a fixed way of choosing
// each turn's gesture give one end state, whatever the screen's size and placement.
#include <gtest/gtest.h>

#include "GameRunnerFixture.h"
#include "support/bot/Bot.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace {

using namespace gamerunner;

struct EndState {
    bool rejected = false;
    std::int32_t score = 0;
    std::uint32_t stars = 0;
    std::string stats;
    std::string replay;
};

class GamePlay : public GameRunnerFixture {
protected:
    // Plays every turn with the first possible move, as a press a little off the gem's centre and
    // a drag of 0.6 cell; quits at the turn `quitAt` when it is not 0.
    EndState playLevel(const FakeScreen& geometry, std::uint32_t quitAt = 0) {
        screen = std::make_shared<FakeScreen>(geometry.originX, geometry.originY, geometry.scale);
        buildLevel("levels_0/01-score.json", 11);
        // The thresholds this play was written for, whatever the pack's tuning.
        game->level->levelData->scores = {1500, 4000, 8000};
        start();
        std::uint32_t turn = 0;
        while (!outcome->settled && turn < 200) {
            settle();
            if (!player->canMove()) continue;
            if (++turn == quitAt) {
                player->stop();
                continue;
            }
            const auto moves = engine().getPotentialMoves();
            bot::Bot::Slide slide{};
            EXPECT_TRUE(!moves.empty() && bot::Bot::slideOf(moves.front(), slide));
            const double x = slide.x + 0.1, y = slide.y - 0.15;
            const double d = slide.distance > 0 ? 0.6 : -0.6;
            if (slide.axis == tesselgrove::Grid::AXIS_HORIZONTAL)
                screen->drag(x, y, x + d, y);
            else
                screen->drag(x, y, x, y + d);
        }
        settle();
        EXPECT_TRUE(outcome->settled);
        // The record's cells and directions (its times are the loop's, from another start).
        std::string replay;
        for (const auto& m : player->save().moves.asArray())
            replay += m.get("x").toString() + "," + m.get("y").toString() + ":" + m.get("d").toString() + " ";
        return {outcome->rejected, game->score(), game->stars(), game->stats.toJSON(), replay};
    }
};

TEST_F(GamePlay, ALevelPlayedThroughTouchesEndsInOneState) {
    const EndState a = playLevel(FakeScreen(45, 210, 1));
    EXPECT_FALSE(a.rejected);
    EXPECT_EQ(game->movesPlayed, 20u);
    EXPECT_EQ(a.score, 5280);
    EXPECT_EQ(a.stars, 2u);
    EXPECT_EQ(a.stats,
              "{\"id\":1,\"success\":1,\"failureReason\":null,\"moves\":20,\"moves_added\":0,"
              "\"moves_remaining\":0,\"time\":0,\"time_added\":0,\"score_net\":4280,\"flames\":0,"
              "\"bubbles\":0,\"score_bonus\":5280}");

    // The system's random source also picks the receiver of a square's power, so both runs start
    // it alike.
    rt::setRandom(std::make_shared<rt::SeededRandom>(7));
    const EndState b = playLevel(FakeScreen(0, 96, 0.62));
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.stars, a.stars);
    EXPECT_EQ(b.stats, a.stats);
    EXPECT_EQ(b.replay, a.replay);
}

TEST_F(GamePlay, QuittingMidLevelRejectsWithUserStopped) {
    const EndState s = playLevel(FakeScreen(45, 210, 1), 4);
    EXPECT_TRUE(s.rejected);
    EXPECT_EQ(game->failureReason, "user_stopped");
    EXPECT_EQ(game->movesPlayed, 3u);
}

}  // namespace
