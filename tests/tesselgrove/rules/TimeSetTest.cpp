/*
 * Holds the durations of two time tables, TimeSet and TimeSetCB, against one list of expected
 * values. Each entry pairs a reader with the value wanted from either table at ratio 1, and the
 * tests scale that value by the ratio the table was built with. The same list then checks that
 * each rule book carries its own table. A new duration needs only a new row to be covered by both
 * loops.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "cobblewick/model/TimeSetCB.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"

namespace {

using tesselgrove::TimeSet;

// One duration and how to read it. The readers take the base TimeSet, so the same one serves both
// tables.
struct Entry {
    std::string name;
    std::function<double(const TimeSet&)> read;
    double engine;  // at ratio 1
    double game;    // this game's value at ratio 1
    // A false flag means the value must be the same at any ratio. Rows leave the flags out when
    // both tables scale; the ones that set a flag to false have 0 as that table's value.
    bool engineScales = true;
    bool gameScales = true;
};

// Looks the key up with at, since the table is const and a missing key must not be added by
// reading it.
double die(const TimeSet& t, const char* k) { return t.gameDie.at(k); }
double dieProcess(const TimeSet& t, const char* k) { return t.gameDieProcess.at(k); }

// Expands to two initialisers, the field's name as text and a lambda that reads it, so it fits
// only at the start of an Entry row. FIELD(gameDrop), 0.12, 0.13 gives the name "gameDrop", its
// reader, then the engine's and this game's value.
#define FIELD(f) #f, [](const TimeSet& t) { return t.f; }

const std::vector<Entry>& entries() {
    // Built once, on the first call, and shared by the tests through a const reference.
    static const std::vector<Entry> table = {
        {FIELD(playerCurrencyChange), 1, 1},
        {FIELD(playButton), 1, 1},
        {FIELD(playFirstDelay), 2, 0, true, false},
        {FIELD(playSecondDelay), 0.5, 0, true, false},
        {FIELD(gameStart), 5, 5},
        {FIELD(gameEnd), 4, 4},
        {FIELD(gameMessage), 1, 1},
        {FIELD(gameSlide), 0.3, 0.3},
        {FIELD(gameSwap), 0.3, 0.3},
        {"gameDie.default", [](const TimeSet& t) { return die(t, "default"); }, 0.4, 0.3},
        {"gameDie.bomb", [](const TimeSet& t) { return die(t, "bomb"); }, 0.4, 1.4},
        {"gameDie.zone", [](const TimeSet& t) { return die(t, "zone"); }, 0.4, 0.4},
        {"gameDie.sieve", [](const TimeSet& t) { return die(t, "sieve"); }, 1.4, 1.4},
        {"gameDieProcess.default", [](const TimeSet& t) { return dieProcess(t, "default"); }, 0.04, 0.04},
        {"gameDieProcess.bomb", [](const TimeSet& t) { return dieProcess(t, "bomb"); }, 0.04, 1.26},
        {"gameDieProcess.zone", [](const TimeSet& t) { return dieProcess(t, "zone"); }, 0.04, 0.36},
        {"gameDieProcess.sieve", [](const TimeSet& t) { return dieProcess(t, "sieve"); }, 1.4, 1.4},
        {FIELD(gameBurn), 0.4, 0.4},
        {FIELD(gameDrop), 0.12, 0.13},
        {FIELD(gamePoints), 0.4, 0.4},
        {FIELD(gameSuggest), 5, 5},
        {FIELD(gameShuffleMessage), 3, 3},
        {FIELD(gameShuffleMove), 1, 1},
        {FIELD(gameObjectivePick), 1.5, 1.5},
        {FIELD(gamePowerAdd), 0.3, 0.3},
        {FIELD(gameBoosterFork), 1, 1},
        {FIELD(gameBoosterKnife), 1, 1},
        {FIELD(gameSuccessSwirl), 0.8, 1},
        {FIELD(gameSuccessSwirlDelay), 0, 0.3, false, true},
        {FIELD(gameSuccessRecipe), 0.5, 0.5},
        {FIELD(gameSuccessParticle), 1.5, 3},
        {FIELD(gameSuccessTotal), 3, 3},
        {FIELD(trackComplete), 1, 1},
        {FIELD(trackMove), 2, 2},
        {FIELD(trackUnlock), 1, 1},
        {FIELD(trackWait), 1, 1},
        {FIELD(restaurantMove), 2, 2},
        {"restaurantMoveClient[0]", [](const TimeSet& t) { return t.restaurantMoveClient[0]; }, 2, 2},
        {"restaurantMoveClient[1]", [](const TimeSet& t) { return t.restaurantMoveClient[1]; }, 2.5, 2.5},
        {"restaurantMoveClient[2]", [](const TimeSet& t) { return t.restaurantMoveClient[2]; }, 2, 2},
        {FIELD(transitionSlow), 1, 1},
        {FIELD(transitionMedium), 0.7, 0.7},
        {FIELD(transitionFast), 0.3, 0.3},
        {FIELD(tutorialWait), 2, 2},
    };
    return table;
}

#undef FIELD

TEST(TimeSet, EveryEntryOfBothTablesAtRatiosZeroOneAndTwo) {
    // Ratio 0 must bring scaled durations to 0, and ratio 2 must double them: gameDrop is then
    // 0.24 for the engine and 0.26 for this game.
    for (double ratio : {0.0, 1.0, 2.0}) {
        TimeSet engine(ratio);
        cobblewick::TimeSetCB game(ratio);
        for (const auto& e : entries()) {
            // Names the entry and ratio in any failure below; it lasts for one turn of the loop,
            // so each entry gets its own.
            SCOPED_TRACE(e.name + " at ratio " + std::to_string(ratio));
            // The small tolerance allows for rounding in the floating-point products.
            EXPECT_NEAR(e.read(engine), e.engineScales ? e.engine * ratio : e.engine, 1e-12);
            EXPECT_NEAR(e.read(game), e.gameScales ? e.game * ratio : e.game, 1e-12);
        }
    }
}

TEST(TimeSet, ThisGamesPlayDelaysStayZeroAtAnyRatio) {
    for (double ratio : {0.0, 0.5, 1.0, 2.0, 10.0}) {
        cobblewick::TimeSetCB t(ratio);
        // Compared exactly, with no tolerance, because the delays must be zero and not merely
        // small.
        EXPECT_EQ(t.playFirstDelay, 0) << ratio;
        EXPECT_EQ(t.playSecondDelay, 0) << ratio;
    }
}

TEST(TimeSet, EachRuleBookPlaysOnItsOwnTable) {
    const auto level = std::make_shared<tesselgrove::Level>(1);
    const tesselgrove::Game engine(level, nullptr, nullptr);
    const cobblewick::GameCB game(level, nullptr, nullptr);
    // An ASSERT stops the test here if either table is absent, before the loop dereferences them.
    ASSERT_TRUE(engine.timeSet && game.timeSet);
    for (const auto& e : entries()) {
        SCOPED_TRACE(e.name);
        // No ratio is passed to the rule books, so the values must be those of ratio 1, without
        // scaling.
        EXPECT_NEAR(e.read(*engine.timeSet), e.engine, 1e-12);
        EXPECT_NEAR(e.read(*game.timeSet), e.game, 1e-12);
    }
}

}  // namespace
