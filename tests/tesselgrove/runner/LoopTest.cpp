// Set-up, slides and their revert, taps of the gem choice, the step loop and its timers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/utils/MathPseudoRandom.h"
#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/games/Multiplier.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/model/moves/MoveTap.h"

namespace {

using namespace headless;
using tesselgrove::CGridRunner;
using tesselgrove::MoveSlide;

// ---- Set-up ---------------------------------------------------------------------------------------

TEST_F(RunnerFixture, PlaceholdersAreDrawnAgainUntilNothingMatches) {
    for (std::uint32_t seed : {0u, 17u, 4242u}) {
        build({std::vector<std::string>(9, std::string(9, '?'))}, seed);
        grunner().resetGrid();
        EXPECT_EQ(grunner().findTriggeredGems(), 0u) << "seed " << seed << pictureText(grid());
        EXPECT_EQ(grid().nbType("any"), 0u);
        std::uint32_t counted = 0;
        for (const char* kind : {"red", "blue", "green", "yellow", "purple", "orange"}) counted += grid().nbType(kind);
        EXPECT_EQ(counted, 81u);
    }
}

TEST_F(RunnerFixture, FixedGemsInALineKeepTheirTypesAndTheSetUpEnds) {
    auto rows = std::vector<std::string>(9, std::string(9, '?'));
    rows[4].replace(2, 3, "rrr");
    build({rows}, 3);
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(grid().getGem(x, 4)->type, "red");
    EXPECT_TRUE(logged("settle: fixed gems match"));
    EXPECT_LE(grunner().settlePasses(), CGridRunner::SETTLE_PASSES_MAX);
    // The first resolution clears the line before the first turn.
    play();
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_GE(game->pickedByType["red"], 3u);
}

// Counts the match tests and gives up far past the settle bound, so that a set-up that lost its
// bound fails here instead of hanging.
class BoundedGame : public cobblewick::GameCB {
public:
    using GameCB::GameCB;
    static constexpr std::uint64_t TESTS_MAX = 10 * 1000 * 1000;
    bool triggersWithCombo(const tesselgrove::Gem& gem) const override {
        if (++_tests > TESTS_MAX) throw std::runtime_error("the set-up never stops settling");
        return GameCB::triggersWithCombo(gem);
    }

private:
    mutable std::uint64_t _tests = 0;
};

TEST_F(RunnerFixture, TooFewTypesToAvoidAMatchEndAfterTheBound) {
    TestBoard board{std::vector<std::string>(9, std::string(9, '?'))};
    board.colours = {"red"};
    game = std::make_shared<BoundedGame>(makeLevel(board), nullptr, nullptr,
                                         std::make_shared<lib::MathPseudoRandom>(0));
    game->ENABLE_4_SQUARE = true;
    ASSERT_NO_THROW(runner = HeadlessGameRunner::create(game));
    EXPECT_EQ(grunner().settlePasses(), CGridRunner::SETTLE_PASSES_MAX);
    EXPECT_TRUE(logged("settle: matches left after 100 passes, board kept"));
}

TEST_F(RunnerFixture, AddsTheChainMultiplierAtZero) {
    build({background()});
    ASSERT_FALSE(game->multipliers.empty());
    EXPECT_EQ(game->multipliers.back(), grunner().chainMultiplier());
    EXPECT_EQ(grunner().chainMultiplier()->multiplier, 0);
    EXPECT_EQ(grunner().poolLength(), 81u);
}

// ---- Slides ---------------------------------------------------------------------------------------

TEST_F(RunnerFixture, RefusedSwapMovesBackCostsNoMoveAndGivesTheTurnBackAfterTheSlideTime) {
    build({background()});
    play();
    recorder->clear();
    const double t0 = loop.now();
    ASSERT_TRUE(runner->slide(4, 0, 0, 0.5));
    settle();
    std::vector<std::string> expected = {
        "runner.slide",
        "grid.signalSwapUpdated blue@4,0 green@5,0 0.5",
        "grid.signalSwapComplete blue@4,0 green@5,0 1 0.15",
        "grid.signalSwapComplete green@5,0 blue@4,0 0 0.3",
        "game.signalObjectiveChanged",
        "runner.getNextMove",
        "runner.turn"};
    auto& lines = recorder->lines();
    ASSERT_EQ(lines.size(), expected.size()) << recorder->text();
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i] << " / " << expected[i];
    // The swap after 0.15 s (151 ms), the return after 0.3 s more (301 ms).
    EXPECT_EQ(lines[3].substr(0, lines[3].find(' ')), rt::numberToString(t0 + 151));
    EXPECT_EQ(lines[5].substr(0, lines[5].find(' ')), rt::numberToString(t0 + 452));
    EXPECT_EQ(game->movesPlayed, 0u);
    EXPECT_EQ(grid().getGem(4, 0)->type, "blue");
    EXPECT_TRUE(runner->hasTurn());
}

TEST_F(RunnerFixture, FullCellDragSwapsWithinTheCall) {
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 3, 'r'}})});
    play();
    auto red = grid().getGem(5, 3);
    ASSERT_TRUE(runner->slide(5, 3, 1, 1.7));
    EXPECT_EQ(red->gridY, 4);
    EXPECT_EQ(game->movesPlayed, 1u);
    EXPECT_TRUE(grunner().resolving());
}

TEST_F(RunnerFixture, SwappingTwoPowersResolvesAndCostsAMove) {
    build({backgroundWith({{4, 4, '|'}, {5, 4, '-'}})});
    play();
    ASSERT_TRUE(runner->slide(4, 4, 0, 1));
    settle();
    EXPECT_EQ(game->movesPlayed, 1u);
    EXPECT_TRUE(grid().specialGems().empty());
}

// The bomb swapped with a powered red gem strikes every red gem, which comes back with a line
// power that the next match pass fires.
TEST_F(RunnerFixture, GemsABombBringsBackPoweredFireInTheNextPass) {
    build({backgroundWith({{4, 4, '*'}, {5, 4, '|'}, {0, 8, 'r'}, {3, 7, 'r'}, {7, 8, 'r'}, {8, 2, 'r'}})});
    play();
    ASSERT_TRUE(runner->slide(4, 4, 0, 1));
    settle();
    EXPECT_EQ(grid().nbType("red"), 0u) << pictureText(grid());
    EXPECT_TRUE(grid().specialGems().empty()) << pictureText(grid());
    for (const auto& gem : grid().gems) EXPECT_FALSE(gem->triggerNext);
}

TEST_F(RunnerFixture, SlidesTowardsTheEdgeAHoleOrALockedGemAreRefused) {
    auto rows = backgroundWith({{2, 2, '#'}, {6, 6, 'x'}});
    build({rows});
    play();
    auto refused = [&](std::int32_t x, std::int32_t y, std::uint32_t axis, double d) {
        return !grunner().canSlide(MoveSlide(0, {double(x), double(y)}, axis, d));
    };
    EXPECT_TRUE(refused(8, 0, 0, 1));
    EXPECT_TRUE(refused(0, 0, 1, -1));
    EXPECT_TRUE(refused(1, 2, 0, 1));
    EXPECT_TRUE(refused(6, 5, 1, 1));
    EXPECT_FALSE(refused(1, 1, 0, 1));
}

// ---- Gem choice -----------------------------------------------------------------------------------

TEST_F(RunnerFixture, ForkTapOnAnEmptyCellKeepsTheTurnAndTheChoice) {
    auto boosters = std::make_shared<tesselgrove::BoosterSet>();
    boosters->fork->setQuantity(1);
    auto rows = background();
    rows[0][8] = ' ';
    build({rows}, 0, boosters);
    play();
    runner->selectBooster(boosters->fork);
    ASSERT_TRUE(grunner().isSelectingGem());
    EXPECT_FALSE(grunner().canSlide(MoveSlide(0, {1, 1}, 0, 1)));

    EXPECT_FALSE(runner->tap(8, 0));
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_TRUE(grunner().isSelectingGem());
    EXPECT_TRUE(logged("doTap: no gem at (x=8, y=0)"));

    EXPECT_TRUE(runner->tap(4, 4));
    EXPECT_FALSE(grunner().isSelectingGem());
    settle();
    EXPECT_FALSE(recorder->linesOf("game.signalBoosterUse").empty());
    EXPECT_TRUE(runner->hasTurn());
}

TEST_F(RunnerFixture, CancelledChoiceRejectsWithCancel) {
    build({background()});
    rt::Value reason;
    grunner().selectGem().otherwise([&](const rt::Value& r) { reason = r; });
    grunner().cancelSelectGem();
    grunner().cancelSelectGem();
    loop.runUntilIdle();
    EXPECT_EQ(reason.toString(), "cancel");
    EXPECT_FALSE(grunner().canTap(tesselgrove::MoveTap()));
}

// ---- The loop -------------------------------------------------------------------------------------

TEST_F(RunnerFixture, StepsDueAfterStopAreDroppedAndLogged) {
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}})});
    runner->begin();
    loop.advance(20);  // the kill is announced, its effects step is due
    const auto before = recorder->lines().size();
    runner->stop();
    settle();
    EXPECT_EQ(recorder->lines().size(), before + 1) << recorder->text();  // only the runner's stop note
    EXPECT_TRUE(logged("delay: not running"));
    EXPECT_EQ(grid().nbType("red"), 3u);
}

// A runner that is gone leaves its delayed steps to nobody, also when a later runner takes its place
// while those steps wait.
TEST_F(RunnerFixture, StepsOfAGoneRunnerRunOnNoLaterOne) {
    const TestBoard board{backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}})};
    build(board);
    runner->begin();
    loop.advance(20);  // the kill is announced, its effects step is due
    const std::weak_ptr<CGridRunner> gone = runner->gridRunner;
    recorder.reset();
    runner.reset();
    game.reset();
    ASSERT_TRUE(gone.expired());
    std::vector<std::string> uncaught;
    loop.uncaughtError.add([&](const rt::Value& thrown) { uncaught.push_back(thrown.toString()); });
    build(board);
    play();
    EXPECT_TRUE(uncaught.empty()) << uncaught.front();
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(runner->handBacks(), 1u);
    EXPECT_EQ(grid().nbType("red"), 0u);
}

// Delayed steps run in due order, those due together in the order they were set, whether a step
// is kept as its bytes (a small lambda) or as a function object (a larger one), also when a step
// sets so many steps that their table grows under it before it reads its own captures.
TEST_F(RunnerFixture, DelayedStepsOfEitherKindRunInDueThenSettingOrder) {
    build({background()});
    play();
    ASSERT_TRUE(runner->hasTurn());
    std::vector<std::string> ran;
    CGridRunner& steps = grunner();
    const std::string named = "a step that holds a text too long to be kept in place";
    steps.delay(0.5, [&ran, n = 1] { ran.push_back("small " + std::to_string(n)); });
    steps.delay(0.5, CGridRunner::Step([&ran, named] { ran.push_back(named); }));
    // Two words: kept as bytes, as are the steps it sets but the one with the text.
    struct Context {
        std::vector<std::string>& ran;
        CGridRunner& steps;
        const std::string& named;
    } context{ran, steps, named};
    steps.delay(0.2, [c = &context, n = 7] {
        for (int i = 0; i < 40; ++i)
            c->steps.delay(0.1, [&ran = c->ran, i] { ran.push_back("inner " + std::to_string(i)); });
        c->steps.delay(0.1, CGridRunner::Step([&ran = c->ran, named = c->named] { ran.push_back("inner " + named); }));
        c->steps.delay(0, [&ran = c->ran, n] { ran.push_back("at once " + std::to_string(n)); });
        c->ran.push_back("outer " + std::to_string(n));
    });
    loop.advance(250);
    ASSERT_EQ(ran, (std::vector<std::string>{"at once 7", "outer 7"}));
    settle();
    std::vector<std::string> expected{"at once 7", "outer 7"};
    for (int i = 0; i < 40; ++i) expected.push_back("inner " + std::to_string(i));
    expected.push_back("inner " + named);
    expected.push_back("small 1");
    expected.push_back(named);
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(runner->hasTurn());
}

TEST_F(RunnerFixture, OneCascadeShowsTastyAndScoresAtOneThenTwo) {
    // The red line clears; the yellow gem above it falls between two yellow gems and lines up.
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}, {3, 3, 'y'}, {3, 5, 'y'}, {3, 6, 'y'}})});
    play();
    std::vector<double> scores;
    for (const auto& l : recorder->linesOf("game.signalScoreChanged")) scores.push_back(std::stod(l.substr(l.rfind(' '))));
    ASSERT_GE(scores.size(), 4u) << recorder->text();
    EXPECT_EQ(scores[0], 60) << "three red gems at 1";
    EXPECT_GT(scores[2], scores[1]);
    EXPECT_EQ(std::fmod(scores[2] - scores[1], 40), 0) << "the cascade's gems at 2";
    ASSERT_EQ(recorder->linesOf("game.signalMessage").size(), 1u) << recorder->text();
    EXPECT_NE(recorder->linesOf("game.signalMessage")[0].find("tasty 1"), std::string::npos);
}

// A booster's delayed hand-back that lands while another resolution runs is dropped: the game
// runner hears one hand-back per resolution.
TEST_F(RunnerFixture, StaleHandBackIsDropped) {
    auto boosters = std::make_shared<tesselgrove::BoosterSet>();
    boosters->moves->setQuantity(1);
    TestBoard board{backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 3, 'r'}, {2, 6, '*'}, {3, 6, 'r'}})};
    board.extra.set("moves", 1);
    build(board, 0, boosters);
    runner->continueAnswers = {true};
    play();
    ASSERT_TRUE(runner->slide(5, 3, 1, 1));
    loop.runUntilIdle();
    for (int i = 0; i < 200 && !runner->hasTurn(); ++i) loop.advance(10);
    // The continue was taken with the moves booster, whose own hand-back is due in 1 s.
    ASSERT_TRUE(runner->hasTurn());
    const auto handBacks = runner->handBacks();
    ASSERT_TRUE(runner->slide(2, 6, 0, 1));  // a bomb: a resolution of more than 1 s
    loop.advance(1100);
    EXPECT_TRUE(grunner().resolving());
    EXPECT_EQ(runner->handBacks(), handBacks);
    EXPECT_TRUE(logged("getNextMove: stale hand-back dropped"));
    settle();
    EXPECT_EQ(runner->handBacks(), handBacks + 1);
}

// ---- The record of a scripted move ----------------------------------------------------------------

TEST_F(RunnerFixture, SignalRecordOfAScriptedMoveMatchesTheGoldenFile) {
    // A line of four by swap leaves a column power; the next swap lines it up and sets it off.
    build({backgroundWith({{2, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}, {3, 3, 'r'}, {2, 5, 'r'}, {4, 5, 'r'}})});
    play();
    recorder->clear();
    ASSERT_TRUE(runner->slide(3, 3, 1, 0.4));
    settle();
    ASSERT_EQ(SignalRecorder::describe(*grid().getGem(3, 4)), "red+col@3,4");
    ASSERT_TRUE(runner->slide(3, 4, 1, 1));
    settle();
    const std::string path = COBBLEWICK_SOURCE_DIR "/tests/tesselgrove/runner/data/scripted_move.txt";
    if (std::getenv("COBBLEWICK_UPDATE_GOLDEN")) std::ofstream(path) << recorder->text();
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(recorder->text(), golden.str());
}

}  // namespace
