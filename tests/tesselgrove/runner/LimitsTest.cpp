// The level clock on the loop's frames, and the bounds that end every attempt: cascades, end-bonus
// rounds and the score.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace {

using namespace headless;
using tesselgrove::CGridRunner;

class LimitsTest : public RunnerFixture {
protected:
    // Frames at 60 per second: the level clock runs while the loop advances.
    void withFrames() { loop.setFrameInterval(1000 * HeadlessGameRunner::FRAME_SECONDS); }
    std::size_t count(const std::string& name) const { return recorder->linesOf(name).size(); }
    // Generators along the top row.
    static std::vector<std::string> refilled() {
        std::vector<std::string> cells(9, std::string(9, '.'));
        cells[0] = std::string(9, 'G');
        return cells;
    }
    // The slide that lines up the three orange gems of the background.
    void playTheOrangeLine() {
        ASSERT_TRUE(runner->slide(2, 1, 1, -1));
        settle();
    }
};

struct TimedCase {
    const char* name;
    rt::Value extra;  // level-record members over the background's
    bool scoreMove;   // the player lines up the orange gems before idling
    bool won;
    const char* failureReason;
};

class TimedLevelTest : public LimitsTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedLevelTest, EndsOnceWhenTheTimeRunsOut) {
    const auto& c = GetParam();
    TestBoard board{background()};
    board.extra = c.extra;
    board.extra.set("time", 5);
    build(board);
    withFrames();
    play();
    if (c.scoreMove) playTheOrangeLine();
    ASSERT_TRUE(runner->hasTurn());
    ASSERT_FALSE(runner->ended());
    loop.advance(6000);
    EXPECT_TRUE(runner->ended());
    EXPECT_EQ(game->levelComplete(), c.won);
    EXPECT_EQ(game->failureReason.value_or("null"), c.failureReason);
    EXPECT_EQ(count("runner.end"), 1u);
    EXPECT_GE(game->timePassed, 5);
    EXPECT_LT(game->timePassed, 5.1) << "the level ends at the first frame past its time";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TimedLevelTest,
    ::testing::Values(
        TimedCase{"ObjectiveLevelIsLostOnTime",
                  rt::Value::object({{"moves", 20}, {"picks", rt::Value::object({{"red", 500}})}}), false, false,
                  "time"},
        TimedCase{"ScoreLevelIsWonWhenItsTimeIsOverWithTheFirstThreshold",
                  rt::Value::object({{"scores", rt::Value::array({1, 100000, 200000})}}), true, true, "null"},
        TimedCase{"ScoreLevelBelowItsFirstThresholdIsLostOnTime",
                  rt::Value::object({{"scores", rt::Value::array({100000, 200000, 300000})}}), true, false,
                  "time"}),
    [](const ::testing::TestParamInfo<TimedCase>& info) { return std::string(info.param.name); });

TEST_F(LimitsTest, TimeAddedInPlayPutsOffTheEndAndALevelWithoutALimitNeverEndsOnTime) {
    struct Case {
        rt::Value limit;  // the level's "time", null for none
        double added;     // seconds added after 4 s of play
        double endsAfter;  // -1: never
    };
    for (const Case& c : {Case{5, 2, 7}, Case{5, 0, 5}, Case{rt::Value::null(), 2, -1}}) {
        SCOPED_TRACE(c.limit.toString() + " + " + std::to_string(c.added));
        TestBoard board{background()};
        board.extra = rt::Value::object({{"picks", rt::Value::object({{"red", 500}})}});
        if (!c.limit.isNull()) board.extra.set("time", c.limit);
        build(board);
        withFrames();
        play();
        loop.advance(4000);
        ASSERT_FALSE(runner->ended());
        game->timeAdded += c.added;  // as a booster that adds time does
        const double end = c.endsAfter < 0 ? 20 : c.endsAfter;
        loop.advance(1000 * (end - game->timePassed) - 50);
        EXPECT_FALSE(runner->ended()) << "at " << game->timePassed << " s";
        loop.advance(100);
        EXPECT_EQ(runner->ended(), c.endsAfter >= 0) << "at " << game->timePassed << " s";
        if (c.endsAfter < 0) continue;
        EXPECT_EQ(game->failureReason.value_or("null"), "time");
        EXPECT_GE(game->timePassed, c.endsAfter);
        EXPECT_LT(game->timePassed, c.endsAfter + 0.02) << "the level ends at the first frame past its time";
    }
}

TEST_F(LimitsTest, TheTimeRunningOutDuringTheEndBonusNeverStartsItAgain) {
    TestBoard board{background()};
    board.extra = rt::Value::object({{"picks", rt::Value::object({{"orange", 3}})}, {"moves", 10}, {"time", 2}});
    build(board);
    withFrames();
    play();
    playTheOrangeLine();
    ASSERT_TRUE(runner->ended());
    EXPECT_TRUE(game->levelComplete());
    EXPECT_FALSE(game->failureReason.has_value());
    EXPECT_GT(game->timePassed, 2) << "the limit passed during the end bonus";
    const auto rounds = recorder->linesOf("runner.endSuccess");
    ASSERT_FALSE(rounds.empty());
    EXPECT_NE(rounds.front().find("endSuccess true"), std::string::npos);
    EXPECT_LE(rounds.size(), 3u);
    EXPECT_EQ(count("runner.end"), 1u);
}

TEST_F(LimitsTest, ATimeOverInsideAResolutionWaitsForItsHandBack) {
    TestBoard board{background()};
    board.extra = rt::Value::object({{"picks", rt::Value::object({{"red", 500}})}, {"time", 0.1}});
    build(board);
    withFrames();
    play();
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    loop.advance(200);
    EXPECT_TRUE(grunner().resolving());
    EXPECT_FALSE(runner->ended()) << "the resolution is never cut off";
    settle();
    EXPECT_TRUE(runner->ended());
    EXPECT_EQ(game->failureReason.value_or("null"), "time");
    EXPECT_EQ(count("runner.end"), 1u);
}

// ---- Bounds ---------------------------------------------------------------------------------------

// While the level clock is the loop's only frame listener, it takes the frames before each timer in
// runs; beside another listener, each frame is a call. Either way the time passed is the same sum and
// the level ends at the same frame, on the player's turn or at a resolution's hand-back.
TEST_F(LimitsTest, TheClockTakingFramesInRunsEndsAtTheSameFrameAsFrameByFrame) {
    struct Ending {
        double timePassed;
        double now;
        std::vector<std::string> lines;
    };
    const auto playTimed = [this](double limit, bool slide, bool alone) {
        rt::VirtualLoop own;  // each play from time 0
        own.setFrameInterval(1000 * HeadlessGameRunner::FRAME_SECONDS);
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        TestBoard board{background()};
        board.extra = rt::Value::object({{"picks", rt::Value::object({{"red", 500}})}, {"time", limit}});
        build(board);
        if (!alone) own.addFrameListener([](double) {});
        runner->begin();
        EXPECT_TRUE(own.runAll());
        if (slide) {
            EXPECT_TRUE(runner->slide(2, 1, 1, -1));
        }
        own.advance(limit * 500);
        game->timeAdded += 0.25;  // as a booster that adds time does
        own.advance(limit * 1000 + 1000);
        EXPECT_TRUE(runner->ended());
        Ending ending{game->timePassed, own.now(), recorder->lines()};
        recorder.reset();
        runner.reset();
        game.reset();
        return ending;
    };
    for (const bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "over inside a resolution" : "over on the player's turn");
        const double limit = slide ? 0.1 : 5;
        const Ending runs = playTimed(limit, slide, true), calls = playTimed(limit, slide, false);
        EXPECT_EQ(std::memcmp(&runs.timePassed, &calls.timePassed, sizeof(double)), 0)
            << runs.timePassed << " against " << calls.timePassed;
        EXPECT_GE(runs.timePassed, limit + 0.25);
        EXPECT_EQ(runs.now, calls.now);
        EXPECT_EQ(runs.lines, calls.lines);
    }
}

// Without a time limit the clock's runs add up as its calls do, bit for bit, and the level never
// ends on time, as the game's own test says: also when the time passed overflows (from the largest
// number, with frames passing on huge spans at a huge time scale).
TEST_F(LimitsTest, WithoutALimitTheClockTakingFramesInRunsSumsAsFrameByFrame) {
    struct Ending {
        double timePassed;
        bool ended;
        std::vector<std::string> lines;
    };
    const auto playUntimed = [this](double from, double scale, bool alone) {
        rt::VirtualLoop own;
        own.setFrameInterval(1000 * HeadlessGameRunner::FRAME_SECONDS);
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        TestBoard board{background()};
        board.extra = rt::Value::object({{"picks", rt::Value::object({{"red", 500}})}, {"moves", 40}});
        build(board);
        if (!alone) own.addFrameListener([](double) {});
        runner->begin();
        EXPECT_TRUE(own.runAll());
        EXPECT_TRUE(runner->slide(2, 1, 1, -1));
        own.advance(3000);
        game->timePassed = from;
        own.setTimeScale(scale);
        own.advance(60000);
        Ending ending{game->timePassed, runner->ended(), recorder->lines()};
        recorder.reset();
        runner.reset();
        game.reset();
        return ending;
    };
    struct Case {
        const char* name;
        double from, scale;
        bool ended;
    };
    for (const Case& c : {Case{"from zero", 0, 1, false},
                          Case{"overflowing", std::numeric_limits<double>::max(), 1e300, false}}) {
        SCOPED_TRACE(c.name);
        const Ending runs = playUntimed(c.from, c.scale, true), calls = playUntimed(c.from, c.scale, false);
        EXPECT_EQ(std::memcmp(&runs.timePassed, &calls.timePassed, sizeof(double)), 0)
            << runs.timePassed << " against " << calls.timePassed;
        EXPECT_EQ(runs.ended, c.ended);
        EXPECT_EQ(calls.ended, c.ended);
        if (c.from > 0) {
            EXPECT_EQ(runs.timePassed, std::numeric_limits<double>::infinity());
        }
        EXPECT_EQ(runs.lines, calls.lines);
    }
}

TEST_F(LimitsTest, ACascadeThatNeverEndsHandsBackAfterItsBound) {
    TestBoard board{std::vector<std::string>(9, std::string(9, '?'))};
    board.cells = refilled();
    board.colours = {"red"};
    build(board);
    play();
    EXPECT_TRUE(logged("process: cascade stopped after " + std::to_string(CGridRunner::CASCADE_PASSES_MAX) + " passes"));
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_GT(game->score(), 0);
}

TEST_F(LimitsTest, AnEndBonusThatKeepsMakingSpecialsStopsAfterItsRounds) {
    TestBoard board{background()};
    board.cells = refilled();
    board.extra = rt::Value::object({{"picks", rt::Value::object({{"orange", 3}})}, {"moves", 30}});
    build(board);
    play();
    // From now on every refill is red: each round's cascades make new specials.
    game->level->levelData->gemsAvailable = {"red"};
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    ASSERT_TRUE(loop.runAll(4 * 3600 * 1000.0));
    ASSERT_TRUE(runner->ended());
    EXPECT_EQ(count("runner.endSuccess"), CGridRunner::END_SUCCESS_ROUNDS_MAX);
    EXPECT_TRUE(logged("endSuccess: the end bonus ends with this round"));
    EXPECT_GT(game->score(), 0);
}

TEST_F(LimitsTest, TheScoreIsHeldAtItsLargestValueInsteadOfWrapping) {
    build({background()});
    game->setScore(tesselgrove::Game::SCORE_MAX - 10);
    game->setScore(game->score() + 1000.0);
    EXPECT_EQ(game->score(), tesselgrove::Game::SCORE_MAX);
    game->setScore(game->score() + 1000.0);
    EXPECT_EQ(game->score(), tesselgrove::Game::SCORE_MAX);
    EXPECT_TRUE(logged("setScore: score held at"));
}

}  // namespace
