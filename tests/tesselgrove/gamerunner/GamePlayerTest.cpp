// The interactive runner: touches into slides and taps, the tutorial's slide rules and steps, the
// move hint and the continue offer.
#include <gtest/gtest.h>

#include <set>

#include "GameRunnerFixture.h"
#include "support/ValueEquality.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace {

using namespace gamerunner;
using headless::background;
using headless::backgroundWith;
using headless::TestBoard;
using tesselgrove::Booster;
using tesselgrove::MoveSlide;
using tesselgrove::PotentialMove;

// `extra` is replaced as a whole here, so a test that needs more settings adds them to the
// returned board, as the booster highlight test does with its picks.
TestBoard fiveMoves(std::vector<std::string> gems = background()) {
    TestBoard board{std::move(gems)};
    board.extra = rt::Value::object({{"moves", 5}});
    return board;
}

// ---- Gestures --------------------------------------------------------------------------------------

struct Gesture {
    // Becomes part of the generated test's name, so it has to stay unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    double x0, y0;            // the press, in cells
    double x1, y1;            // the move, or the release when `tap`
    bool tap;                 // a press and a release (with the fork waiting for its gem)
    const char* expected;     // "slide x,y axis distance", "tap x,y" or "none"
};

// Where the fake screen puts the board and how large it draws it. Gestures are given in cells, so
// one expected string has to hold for each screen.
struct Screen {
    double originX, originY, scale;
};

class Gestures : public GameRunnerFixture,
                 public ::testing::WithParamInterface<std::tuple<Gesture, Screen>> {};

// Both listeners write to the one string `seen`, which starts as "none", so a gesture that starts
// neither a slide nor a booster leaves it untouched. They are attached before the touch because
// the result is only read back from these signals.
TEST_P(Gestures, BecomeSlidesAndTaps) {
    const auto& [g, s] = GetParam();
    screen = std::make_shared<FakeScreen>(s.originX, s.originY, s.scale);
    build(fiveMoves(), 0, boosters(1));
    play();
    ASSERT_TRUE(player->canMove());
    std::string seen = "none";
    grid().signalSwapUpdated.add([&](std::shared_ptr<tesselgrove::Gem>, std::shared_ptr<tesselgrove::Gem>,
                                     std::shared_ptr<MoveSlide> slide) {
        // The distance is rounded to three decimals because the difference of two touch positions
        // is seldom exact in floating point: 3.21 - 3 would otherwise print with a long tail
        // instead of 0.21.
        seen = "slide " + rt::numberToString(slide->start.x) + "," + rt::numberToString(slide->start.y) +
               " " + std::to_string(slide->axis) + " " +
               rt::numberToString(std::round(slide->distance * 1000) / 1000);
    });
    game->signalBoosterUse.add([&](std::shared_ptr<Booster>, const rt::Value& data) {
        auto gem = data.get("gem").as<tesselgrove::Gem>();
        seen = gem ? "tap " + std::to_string(gem->gridX) + "," + std::to_string(gem->gridY) : "tap ?";
    });
    if (g.tap) {
        // The fork has to be selected before the press, since a tap is only observed here through
        // the use of a booster.
        player->selectBooster(game->boosters->fork);
        screen->press(g.x0, g.y0, g.x1, g.y1);
    } else {
        screen->touch(rt::TouchPhase::Began, g.x0, g.y0);
        screen->touch(rt::TouchPhase::Moved, g.x1, g.y1);
    }
    settle();
    EXPECT_EQ(seen, g.expected);
    if (!g.tap) {
        // The rest of the touch does nothing: no slide on release, no tap.
        screen->touch(rt::TouchPhase::Ended, g.x1, g.y1);
        settle();
        EXPECT_EQ(seen, g.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gestures,
    ::testing::Combine(
        ::testing::Values(Gesture{"ExactlyTheThreshold", 3, 4, 3.2, 4, false, "none"},
                          Gesture{"PastTheThreshold", 3, 4, 3.21, 4, false, "slide 3,4 0 0.21"},
                          Gesture{"LeftAndUp", 5, 5, 4.5, 5.1, false, "slide 5,5 0 -0.5"},
                          Gesture{"EqualPartsAreVertical", 3, 4, 3.3, 4.3, false, "slide 3,4 1 0.3"},
                          Gesture{"PressRoundsHalvesUp", 2.5, 3.5, 2.5, 3.1, false, "slide 3,4 1 -0.4"},
                          Gesture{"TapAtTheReleaseCell", 3.45, 4, 3.6, 4, true, "tap 4,4"},
                          Gesture{"ReleaseOffTheBoard", 0, 4, -0.6, 4, true, "none"}),
        ::testing::Values(Screen{45, 210, 1}, Screen{12, 96, 0.7})),
    [](const auto& info) {
        // The suffix only tells scale 1 from the rest. A third screen would need its own letter,
        // because googletest refuses duplicate names.
        return std::string(std::get<0>(info.param).name) + "_" +
               (std::get<1>(info.param).scale == 1 ? "A" : "B");
    });

TEST_F(GameRunnerFixture, APressOutsideThePlayersTurnDoesNothing) {
    build(fiveMoves());
    play();
    // This swap makes no match and goes back, which gives a stretch of time in which the player
    // may not move. Nothing settles before the next touches, so they fall inside it.
    screen->drag(4, 4, 4.6, 4);
    ASSERT_FALSE(player->canMove());
    // Pressed and dragged while the swap goes back.
    screen->touch(rt::TouchPhase::Began, 5, 5);
    screen->touch(rt::TouchPhase::Moved, 5.6, 5);
    EXPECT_EQ(player->phase(), tesselgrove::CGamePlayer::PHASE_WAITING);
    settle();
    ASSERT_TRUE(player->canMove());
    // The finger is still down from the press made while waiting and is now 0.9 cell away, far
    // past the threshold. It must not turn into a slide just because the turn has come back, so
    // the record keeps only the first drag.
    screen->touch(rt::TouchPhase::Moved, 5.9, 5);
    settle();
    EXPECT_EQ(player->save().moves.size(), 1u);
}

// ---- Tutorial slide rules --------------------------------------------------------------------------

struct SlideRule {
    double x, y;
    std::uint32_t axis;
    double distance;
    bool allowed;
};

// The four numbers are two cells, 3,4 and 4,4. The swap between them is allowed from either end:
// 3,4 by +0.5 or 4,4 by -0.5. Starting from 4,4 by +0.5 heads for 5,4 and is refused, as is the
// right cell on the wrong axis.
TEST_F(GameRunnerFixture, OnlyAllowsItsSwapBothWays) {
    build(fiveMoves());
    makePlayer(rt::Value::array({rt::Value::object({{"only", rt::Value::array({3, 4, 4, 4})}})}),
               std::nullopt);
    play();
    const SlideRule rules[] = {
        {3, 4, 0, 0.5, true},   {4, 4, 0, -0.5, true},  {4, 4, 0, 0.5, false},
        {3, 4, 1, 0.5, false},  {2, 4, 0, 0.5, false},  {3, 4, 0, -0.5, false},
    };
    // The rule is asked directly instead of through touches, so no slide is played and each row
    // sees the same board.
    for (const auto& r : rules)
        EXPECT_EQ(player->canSlide(MoveSlide(0, {r.x, r.y}, r.axis, r.distance)), r.allowed)
            << r.x << "," << r.y << " axis " << r.axis << " " << r.distance;
}

TEST_F(GameRunnerFixture, BlockWithoutAKeyRefusesEverySlideButLeavesTheFork) {
    build(fiveMoves(), 0, boosters(1));
    makePlayer(rt::Value::array({rt::Value::object({{"block", true}})}), std::nullopt);
    play();
    // The same drag plays the first move in the step test below, so it is the block that keeps the
    // record empty here. The refusal doesn't cost the turn either: the player can still move.
    screen->drag(2, 1, 2, 0.4);
    settle();
    EXPECT_EQ(player->save().moves.size(), 0u);
    EXPECT_TRUE(player->canMove());
    player->selectBooster(game->boosters->fork);
    screen->press(4, 4, 4, 4);
    settle();
    EXPECT_EQ(game->boosters->fork->quantity(), 0u);
}

// ---- Tutorial steps --------------------------------------------------------------------------------

rt::Value steps(std::initializer_list<const char*> keys) {
    // Each step carries nothing but its key. A test that needs a hint or a rule sets it on the
    // step afterwards, before handing the list to makePlayer.
    rt::Value list = rt::Value::array();
    for (const char* key : keys) list.push(rt::Value::object({{"key", key}}));
    return list;
}

TEST_F(GameRunnerFixture, AStepEndsWhenTheMoveIsCountedAndTheNextFollowsNextTurn) {
    // The three red gems prepare the second move: dragging 8,7 by +0.5 brings its gem to 8,8, next
    // to 6,8 and 7,8, for three in a row.
    build(fiveMoves(backgroundWith({{6, 8, 'r'}, {7, 8, 'r'}, {8, 7, 'r'}})));
    rt::Value tutorial = steps({"one", "two"});
    tutorial[0].set("suggest", rt::Value::array({rt::Value::array({2, 1}), rt::Value::array({4, 9})}));
    makePlayer(tutorial, std::string("fork"));
    game->timeSet->gameStart = 0;
    start();
    // The first turn comes inside begin, before the booster introduction takes over the overlay.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"showLevelTutorial one", "showBoosterTutorial fork"}));
    const auto hinted = grid().getGem(2, 1);
    EXPECT_TRUE(hinted->highlighted) << "a step's hint is lit at once";
    screen->drag(2, 1, 2, 0.4);
    // Checked before settle(), so the hint has to go out with the drag itself and not when the
    // move ends.
    EXPECT_FALSE(hinted->highlighted);
    settle();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"showLevelTutorial one", "showBoosterTutorial fork",
                                                       "hideTutorial", "showLevelTutorial two"}));
    // Plays the move that ends step two. With no step left, the last call stays "hideTutorial" and
    // the current tutorial is null.
    screen->drag(8, 7, 8, 7.5);
    settle();
    EXPECT_EQ(screen->calls.back(), "hideTutorial");
    EXPECT_EQ(game->movesPlayed, 2u);
    EXPECT_TRUE(player->tutorialCurrent().isNull());
}

TEST_F(GameRunnerFixture, TheTutorialsContinueShowsTheNextStepAndSkipEndsThemAll) {
    build(fiveMoves());
    makePlayer(steps({"one", "two", "three"}), std::nullopt);
    play();
    screen->next();
    // There is no settle() after next(): step two replaces step one within the call, and the turn
    // stays with the player.
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"showLevelTutorial one", "hideTutorial",
                                                       "showLevelTutorial two"}));
    EXPECT_TRUE(player->canMove());
    screen->skip();
    settle();
    EXPECT_EQ(screen->calls.back(), "hideTutorial");
    EXPECT_TRUE(player->tutorialCurrent().isNull());
    EXPECT_TRUE(player->canMove());
    // Another turn has to come round before the count below means anything, since a step left in
    // the list would be shown at the next turn.
    screen->drag(4, 4, 4.6, 4);
    settle();
    EXPECT_EQ(screen->count("showLevelTutorial three"), 0u);
}

// ---- Hint ------------------------------------------------------------------------------------------

TEST_F(GameRunnerFixture, TheHintLightsAfterFiveSecondsOrOneAndAHalfForASingleMove) {
    struct Case {
        std::vector<std::string> gems;
        double ms;
    };
    // The plain background offers a single move, hence the short delay. The three red gems add a
    // second one, 8,7 to 8,8, which brings the long delay.
    const Case cases[] = {{background(), 1500},
                          {backgroundWith({{6, 8, 'r'}, {7, 8, 'r'}, {8, 7, 'r'}}), 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        build(fiveMoves(c.gems));
        game->timeSet->gameStart = 0;
        start();
        ASSERT_TRUE(player->canMove());
        ASSERT_TRUE(player->suggestedMove());
        // A copy, so that the same gems can be checked again after the drag has put the hint out.
        const auto hint = *player->suggestedMove();
        ASSERT_FALSE(hint.empty());
        // Stops one millisecond short, at 1499 or 4999, to show the hint still dark. The next
        // millisecond must light it, which pins the delay exactly.
        loop.advance(c.ms - 1);
        EXPECT_FALSE(hint[0]->highlighted);
        loop.advance(1);
        for (const auto& gem : hint) EXPECT_TRUE(gem->highlighted);
        // A move puts it out.
        screen->drag(4, 4, 4.6, 4);
        for (const auto& gem : hint) EXPECT_FALSE(gem->highlighted);
    }
}

TEST_F(GameRunnerFixture, TheHintIsOneOfTheLeadingSpecialMoves) {
    build(fiveMoves());
    play();
    std::vector<PotentialMove> moves;
    // Only moves 0 and 1 get a first argument of 1; the other three get 0. Each holds the gem of
    // its own column in row 5, so gridX tells which move was picked.
    for (std::int32_t i = 0; i < 5; ++i) moves.push_back(PotentialMove(i < 2, {grid().getGem(i, 5).get()}));
    std::set<std::int32_t> picked;
    for (std::int32_t seed = 0; seed < 40; ++seed) {
        game->pseudoRandom->setRandomSeed(seed);
        // Clears the suggestion of the previous seed, so the one read below comes from this
        // getNextMove call.
        player->removeSuggestedMove();
        player->getNextMove(moves);
        ASSERT_TRUE(player->suggestedMove());
        picked.insert(player->suggestedMove()->at(0)->gridX);
    }
    // Equality checks both sides: over 40 seeds no ordinary move is picked, and the choice isn't
    // stuck on the first special one.
    EXPECT_EQ(picked, (std::set<std::int32_t>{0, 1}));
}

// ---- Booster highlights ---------------------------------------------------------------------------

TEST_F(GameRunnerFixture, EveryTurnTellsTheForkKnifeAndSieveWhetherToPulse) {
    TestBoard board = fiveMoves();
    board.extra.set("picks", rt::Value::object({{"orange", 3}}));
    build(board, 0, boosters(1));
    // The fork pulses with at most 5 moves left and 1 to 5 picks to go.
    game->config = rt::Value::object(
        {{"boosterSuggestObjectives", rt::Value::object({{"fork", rt::Value::array({5, 5, 0})}})}});
    std::vector<std::string> pulses;
    // The listeners go on before play(), as the first turn already sends its signals. `type` is
    // copied into each lambda because `b` ends with its loop pass.
    for (const auto& b : {game->boosters->fork, game->boosters->knife, game->boosters->sieve})
        b->signalHighlight.add(
            [&pulses, type = *b->type](bool on) { pulses.push_back(type + (on ? " on" : " off")); });
    play();
    screen->drag(4, 4, 4.6, 4);
    settle();
    // Three picks and five moves lie within the fork's limits, while knife and sieve have no entry
    // and are told off. The swap at 4,4 goes back, so the second turn repeats the same three
    // signals.
    EXPECT_EQ(pulses, (std::vector<std::string>{"fork on", "knife off", "sieve off", "fork on", "knife off",
                                                "sieve off"}));
}

// ---- Continue --------------------------------------------------------------------------------------

struct ContinueCase {
    // Passed to continueBeforeGameOver, and also the value the promise rejects with when the game
    // isn't continued.
    const char* reason;
    bool take;
    const char* offer;  // the popup's call, or none
    const char* used;   // the booster used, or none
};

class Continue : public GameRunnerFixture, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(Continue, OffersTheBoosterAndItsPack) {
    const ContinueCase& c = GetParam();
    build(fiveMoves(), 0, boosters(1));
    // The player's scripted reply to the popup, set before the offer can be made.
    controllers->answers = {c.take};
    play();
    std::string used = "";
    game->signalBoosterUse.add([&](std::shared_ptr<Booster> b, const rt::Value&) { used = *b->type; });
    rt::Value result;
    bool rejected = false;
    player->continueBeforeGameOver(c.reason).then([&](const rt::Value& v) { result = v; },
                                                  [&](const rt::Value& v) {
                                                      result = v;
                                                      rejected = true;
                                                  });
    settle();
    EXPECT_EQ(controllers->calls,
              c.offer[0] ? std::vector<std::string>{c.offer} : std::vector<std::string>{});
    EXPECT_EQ(used, c.used);
    // Continuing is tied to a booster being used: the promise then resolves with true, and
    // otherwise rejects with the reason it was given.
    const bool continued = c.used[0] != 0;
    EXPECT_EQ(rejected, !continued);
    EXPECT_EQ(result, continued ? rt::Value(true) : rt::Value(c.reason));
}

// Running out of moves offers the "moves" booster, and a bomb offers "defuse". Declining still
// shows the popup but uses nothing. For "bubbles" there is no offer at all, so it rejects even
// though the scripted answer is yes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Continue,
    ::testing::Values(ContinueCase{"moves", true, "continueLevel moves moves moves_1", "moves"},
                      ContinueCase{"moves", false, "continueLevel moves moves moves_1", ""},
                      ContinueCase{"bomb", true, "continueLevel bomb defuse defuse_1", "defuse"},
                      ContinueCase{"bubbles", true, "", ""}),
    [](const auto& info) {
        // The answer is part of the name because "moves" appears twice, as movesTaken and
        // movesDeclined.
        return std::string(info.param.reason) + (info.param.take ? "Taken" : "Declined");
    });

}  // namespace
