// Boosters in play (moves, defuse, bomb, duo, fork, knife, sieve), their consumption, and the end
// bonus of a won level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/utils/MathPseudoRandom.h"
#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/games/Multiplier.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace {

using namespace headless;
using tesselgrove::Booster;
using tesselgrove::BoosterSet;
using tesselgrove::CGridRunner;

// A recorded line opens with its time in ms, then a space: "0 game.signalMovesChanged 15" gives 0.
// A line with no leading number makes stod throw, which fails the test.
double msOf(const std::string& line) {
    return std::stod(line.substr(0, line.find(' ')));
}

// Builds a level on a headless runner and records what it does. Call buildLevel() before anything
// that uses game, runner, recorder or grid(), and again for each case of a loop that needs a new
// level. The booster set and the two logs outlive such a rebuild.
class BoostersTest : public RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        // Three units leave room to see one taken (3 to 2) without reaching the last unit, whose
        // use also deselects the booster.
        for (const auto& b : boosters->all()) b->setQuantity(3);
    }
    // The level with its id, the player's boosters, and the runner's action queue recorded.
    void buildLevel(const TestBoard& board, std::uint32_t id = 7, std::uint32_t seed = 0) {
        // The seed defaults to 0, so random choices repeat from run to run. The game gets the
        // fixture's own booster set, so a test that wants a new set has to replace the member
        // before this call.
        game = std::make_shared<cobblewick::GameCB>(makeLevel(board, id), boosters, nullptr,
                                                    std::make_shared<lib::MathPseudoRandom>(seed));
        game->ENABLE_4_SQUARE = true;
        // Boosters already selected are used while the runner is created. The hooks below are set
        // after that, so such early uses leave nothing in actions or sounds.
        runner = HeadlessGameRunner::create(game);
        recorder = std::make_unique<SignalRecorder>(game);
        // The runner holds a bare pointer to the recorder, so the recorder has to live as long as
        // notes can arrive. On a rebuild the runner is replaced first and the recorder after it.
        runner->note = [r = recorder.get()](const std::string& s) { r->note(s); };
        grunner().addAction = [this](const std::string& a) { actions.push_back(a); };
        grunner().playSound = [this](const std::string& s) { sounds.push_back(s); };
    }
    // A level won by picking three orange gems, with a move limit.
    static TestBoard wonAfterAKill(std::vector<std::string> rows, std::int32_t moves) {
        // The goal is three orange gems, so one kill of three wins. The moves left at that point
        // are the limit less the moves made: a limit of 4 and one slide leave 3 for the end bonus.
        TestBoard board{std::move(rows)};
        board.extra.set("picks", rt::Value::object({{"orange", 3}}));
        board.extra.set("moves", moves);
        return board;
    }
    // A board of invincible boxes with the given gems.
    static std::vector<std::string> boxesWith(const std::vector<Put>& puts) {
        std::vector<std::string> rows(9, std::string(9, 'X'));
        // Rows are indexed by y first and then x: {3, 0, 'b'} turns the top row into "XXXbXXXXX".
        for (const auto& p : puts) rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = p.c;
        return rows;
    }
    // Collects from the first line that contains `from` to the end of the record; nothing switches
    // it off again. The name needs a space on both sides, so a signal that ends its line without
    // arguments is not found.
    std::vector<std::string> linesBetween(const std::string& from, const std::string& name) const {
        std::vector<std::string> out;
        bool on = false;
        for (const auto& l : recorder->lines()) {
            if (l.find(from) != std::string::npos) on = true;
            if (on && l.find(" " + name + " ") != std::string::npos) out.push_back(l);
        }
        return out;
    }
    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& l : recorder->lines())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
    // Counts the flag on the gems themselves, so a gem triggered outside the expected cells shows
    // up as a higher number.
    std::uint32_t triggeredCount() const {
        std::uint32_t n = 0;
        for (const auto& g : grid().gems) n += g->triggeredSpecial ? 1 : 0;
        return n;
    }

    // Shared by every level a test builds: quantities and selection carry over from one
    // buildLevel() to the next unless the test sets them again.
    std::shared_ptr<BoosterSet> boosters = std::make_shared<BoosterSet>();
    // Neither this log nor sounds is cleared by buildLevel(), so a test that builds several levels
    // sees the entries of all of them.
    std::vector<std::string> actions;
    std::vector<std::string> sounds;
};

// ---- Consumption ----------------------------------------------------------------------------------

TEST_F(BoostersTest, AUseTakesAUnitCountsTheStatisticAndQueuesTheAction) {
    // An id other than the default 7 shows that the suffix of the queued action, "bknife-37",
    // comes from the level.
    buildLevel({background()}, 37);
    std::uint32_t quantityChanges = 0;
    boosters->knife->signalQuantityChanged.add([&] { ++quantityChanges; });
    grunner().useBooster(boosters->knife);
    grunner().useBooster(boosters->knife);
    EXPECT_EQ(boosters->knife->quantity(), 1u);
    EXPECT_EQ(quantityChanges, 2u);
    EXPECT_EQ(game->stats.get("booster_knife").numberOr(0), 2);
    EXPECT_EQ(actions, (std::vector<std::string>{"bknife-37", "bknife-37"}));
    // The 3 in this line is the stock before the first use: the entry is written before the unit
    // is taken.
    EXPECT_TRUE(logged("useBooster: knife true false 3"));
}

TEST_F(BoostersTest, TheLastUnitDeselectsTheBooster) {
    struct Case {
        std::uint32_t quantity;
        bool selectedAfter;
    };
    // One unit drops to 0 and the selection goes; two drop to 1 and the booster stays selected for
    // another use.
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        buildLevel({background()});
        boosters->sieve->setQuantity(c.quantity);
        boosters->sieve->selected = true;
        grunner().useBooster(boosters->sieve);
        EXPECT_EQ(boosters->sieve->selected, c.selectedAfter) << c.quantity;
    }
}

// ---- Moves and defuse -----------------------------------------------------------------------------

TEST_F(BoostersTest, MovesAddFiveAtOnceAndTheTurnComesBackAfterASecond) {
    buildLevel(wonAfterAKill(background(), 10));
    play();
    // Drops what the start of the level recorded, so the one moves line below can only come from
    // the booster.
    recorder->clear();
    const double t0 = loop.now();
    runner->selectBooster(boosters->moves);
    EXPECT_EQ(game->movesLeft(), 15);
    EXPECT_EQ(recorder->linesOf("game.signalMovesChanged"),
              std::vector<std::string>{"0 game.signalMovesChanged 15"});
    EXPECT_FALSE(runner->hasTurn());
    // The two advances pin the moment down to the millisecond: no turn yet at 1000, the turn back
    // at 1001. A single longer advance would also pass with a shorter delay.
    loop.advance(1000);
    EXPECT_FALSE(runner->hasTurn());
    loop.advance(1);
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(loop.now() - t0, 1001);
    EXPECT_EQ(boosters->moves->quantity(), 2u);
}

TEST_F(BoostersTest, DefuseGivesEveryTickingGemFiveLives) {
    buildLevel({backgroundWith({{6, 6, 't'}, {2, 8, 't'}})});
    play();
    runner->useBooster(boosters->defuse);
    // Five lives are added to what the gem has, not set as a new value: these gems start with 3,
    // and 3 + 5 = 8.
    EXPECT_EQ(grid().getGem(6, 6)->lives, 8);
    EXPECT_EQ(grid().getGem(2, 8)->lives, 8);
    // One signal per ticking gem; the other gems on the board must not report a change.
    EXPECT_EQ(recorder->linesOf("gem.signalLivesChanged").size(), 2u);
    settle();
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(boosters->defuse->quantity(), 2u);
}

// ---- Before the level: bomb and duo ---------------------------------------------------------------

TEST_F(BoostersTest, BombAndDuoChangeGemsOnPlaceholdersOnly) {
    // Pointers to members let one body test both boosters, each with and without placeholders:
    // four runs.
    for (auto which : {&BoosterSet::bomb, &BoosterSet::duo}) {
        for (const bool placeholders : {true, false}) {
            // A new set for each run, as the previous one may be used up. It has to be in place
            // before buildLevel(), which hands the member to the game.
            boosters = std::make_shared<BoosterSet>();
            const auto& booster = (*boosters).*which;
            booster->setQuantity(1);
            // Selecting must come before buildLevel(), because these boosters act while the level
            // is being created. There is no play() here: the gems are checked as creation left
            // them.
            booster->selected = true;
            const auto rows = placeholders ? std::vector<std::string>(9, std::string(9, '?')) : background();
            buildLevel({rows});
            const std::string what = *booster->type + (placeholders ? " with placeholders" : " without");
            // The bomb booster gives one gem of type bomb. Duo gives two powers: one zone, and one
            // line that may be a row or a column, hence the shared counter.
            std::uint32_t bombs = 0, zones = 0, lines = 0;
            for (const auto& g : grid().gems) {
                bombs += g->type == "bomb";
                zones += g->power == "zone";
                lines += g->power == "row" || g->power == "col";
            }
            const bool bomb = *booster->type == "bomb";
            EXPECT_EQ(bombs, placeholders && bomb ? 1u : 0u) << what;
            EXPECT_EQ(zones, placeholders && !bomb ? 1u : 0u) << what;
            EXPECT_EQ(lines, placeholders && !bomb ? 1u : 0u) << what;
            // A unit is taken only when the booster found a gem to change: 1 becomes 0 with
            // placeholders and stays 1 without.
            EXPECT_EQ(booster->quantity(), placeholders ? 0u : 1u) << what;
            // The grid's own count per type has to follow a gem that changes type, so it is
            // compared with a count made gem by gem.
            EXPECT_EQ(grid().nbType("bomb"), bombs) << what;
        }
    }
}

TEST_F(BoostersTest, DuoWithASinglePlaceholderGivesUpAndIsNotConsumed) {
    // Duo needs two placeholders for its two powers. With one it does nothing at all: the gem gets
    // no power and the stock stays at 3.
    boosters->duo->selected = true;
    buildLevel({backgroundWith({{6, 6, '?'}})});
    EXPECT_EQ(boosters->duo->quantity(), 3u);
    EXPECT_FALSE(grid().getGem(6, 6)->power.has_value());
    EXPECT_TRUE(logged("useBooster_duo: no two normal gems on placeholders"));
}

// ---- Fork -----------------------------------------------------------------------------------------

TEST_F(BoostersTest, ForkKillsTheTappedGemAfterASecond) {
    struct Case {
        char gem;
        std::size_t killed;
    };
    // The 'b' gem dies from the tap and the 'o' gem does not. Both cases still run a kill, take a
    // unit and give the turn back, so a tap without a victim is not free.
    for (const Case& c : {Case{'b', 1}, Case{'o', 0}}) {
        boosters->fork->setQuantity(3);
        buildLevel({backgroundWith({{4, 4, c.gem}})});
        play();
        runner->selectBooster(boosters->fork);
        // Cleared after the selection and before the tap, so that kills[0] below is the kill the
        // tap started.
        recorder->clear();
        const double t0 = loop.now();
        ASSERT_TRUE(runner->tap(4, 4));
        settle();
        const auto kills = recorder->linesOf("grid.signalKillComplete");
        ASSERT_FALSE(kills.empty()) << c.gem;
        EXPECT_NEAR(msOf(kills[0]) - t0, 1001, 0.01) << c.gem;
        EXPECT_EQ(kills[0].find("@4,4") != std::string::npos, c.killed == 1) << kills[0];
        EXPECT_EQ(boosters->fork->quantity(), 2u);
        EXPECT_TRUE(runner->hasTurn());
    }
}

// ---- Knife ----------------------------------------------------------------------------------------

TEST_F(BoostersTest, KnifeCutsTheBestBandAndTiesKeepTheEarlierStart) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::int32_t x, y;
    };
    // Starts are tried along the top row from the left, then down the right column. A band runs
    // down to the left and also covers cells beside its diagonal, so the gem at (3, 0) is already
    // covered from (2, 0). From (8, 4) the diagonal reaches (7, 5), whose right neighbour is (8,
    // 5). A later band has to rate higher to win, so an all-zero board keeps (0, 0). One ticking
    // gem in the short corner band outweighs the long plain ones.
    const std::vector<Case> cases = {
        {"every band rates 0", boxesWith({}), 0, 0},
        {"a gem in the top row: the first band over it", boxesWith({{3, 0, 'b'}}), 2, 0},
        {"a gem on the right edge: the first right-column band", boxesWith({{8, 5, 'b'}}), 8, 4},
        {"a full plain board: the longest band", background(), 8, 0},
        {"a ticking gem in the corner", backgroundWith({{8, 8, 't'}}), 8, 7},
    };
    for (const auto& c : cases) {
        buildLevel({c.rows});
        const rt::Value data = grunner().useBooster(boosters->knife);
        // The default of -1 is no valid cell, so missing data cannot pass for the start (0, 0).
        EXPECT_EQ(data.get("x").numberOr(-1), c.x) << c.what;
        EXPECT_EQ(data.get("y").numberOr(-1), c.y) << c.what;
    }
}

TEST_F(BoostersTest, KnifeTriggersEveryCoveredGemAndKillsAfterASecond) {
    // The ticking gem in the corner makes the short band from (8, 7) the best one, which keeps the
    // list of covered cells down to five.
    buildLevel({backgroundWith({{8, 8, 't'}})});
    play();
    recorder->clear();
    const double t0 = loop.now();
    // The knife picks its own band, so selecting it uses it at once, with no tap. The gems are
    // marked immediately; their kill follows at 1001 ms.
    runner->selectBooster(boosters->knife);
    // (8, 7), (7, 7), then (7, 8), (6, 8), (8, 8).
    EXPECT_EQ(triggeredCount(), 5u);
    for (auto [x, y] : {std::pair{8, 7}, {7, 7}, {7, 8}, {6, 8}, {8, 8}})
        EXPECT_TRUE(grid().getGem(x, y)->triggeredSpecial) << x << "," << y;
    settle();
    const auto kills = recorder->linesOf("grid.signalKillComplete");
    ASSERT_FALSE(kills.empty());
    EXPECT_NEAR(msOf(kills[0]) - t0, 1001, 0.01);
    EXPECT_NE(kills[0].find("red@8,8"), std::string::npos) << kills[0];
    EXPECT_TRUE(runner->hasTurn());
}

// ---- Sieve ----------------------------------------------------------------------------------------

TEST_F(BoostersTest, SieveChoosesByPicksLeftElseByRemovalValues) {
    // The picks are the amounts the level asks for, redPicked how many reds count as picked
    // already, and chosen the type whose gems must all be marked.
    struct Case {
        const char* what;
        rt::Value picks;
        std::uint32_t redPicked;
        std::vector<Put> puts;
        const char* chosen;
    };
    // Gems on a board of invincible boxes, so nothing matches or falls.
    const std::vector<Put> reds = {{0, 0, 'r'}, {2, 0, 'r'}, {4, 0, 'r'}};
    // Takes the first list by value, so appending leaves the shared reds untouched for the next
    // case.
    auto with = [](std::vector<Put> puts, const std::vector<Put>& more) {
        puts.insert(puts.end(), more.begin(), more.end());
        return puts;
    };
    // Five blues against three reds, so that choosing by number of gems and choosing by pickable
    // gems give different answers.
    const std::vector<Put> fiveBlues = {{1, 2, 'b'}, {3, 2, 'b'}, {5, 2, 'b'}, {7, 2, 'b'}, {1, 4, 'b'}};
    // Pickable is what is still asked, capped by the gems on the board. In the tie case blue has 3
    // of 5 and red min(10 - 4, 3) = 3, so the first type stays. With red at 4 of 4 nothing is
    // pickable and removal values decide: two reds, one of them ticking, beat five blues, but
    // three plain reds lose to them. A target of -1 raises red's removal value enough for those
    // same three to win.
    const std::vector<Case> cases = {
        // 10 asked, 4 picked, 3 on the board: 3 pickable, more than blue's 2.
        {"pickable counts", rt::Value::object({{"blue", 2}, {"red", 10}}), 4, with(reds, fiveBlues), "red"},
        {"a tie keeps the first pick type", rt::Value::object({{"blue", 3}, {"red", 10}}), 4,
         with(reds, fiveBlues), "blue"},
        {"targets reached: removal values", rt::Value::object({{"red", 4}}), 4,
         with({{0, 0, 'r'}, {2, 0, 't'}}, fiveBlues), "red"},
        {"targets reached: the most gems", rt::Value::object({{"red", 4}}), 4, with(reds, fiveBlues), "blue"},
        {"no pick type on the board", rt::Value::object({{"green", 3}}), 0, with(reds, fiveBlues), "blue"},
        {"-1 gives 0 pickable, its removal value still counts", rt::Value::object({{"red", -1}}), 0,
         with(reds, fiveBlues), "red"},
    };
    for (const auto& c : cases) {
        TestBoard board{boxesWith(c.puts)};
        board.extra.set("picks", c.picks);
        board.extra.set("gemsAvailable", rt::Value::array({"red", "blue", "green"}));
        // The set is shared by all cases and each one takes a unit; without this the stock would
        // run down and the check for 2 would fail.
        boosters->sieve->setQuantity(3);
        buildLevel(board);
        // Written straight into the game in place of real moves. It has to follow buildLevel(),
        // which creates a new game.
        game->pickedByType["red"] = c.redPicked;
        grunner().useBooster(boosters->sieve);
        std::uint32_t sieved = 0;
        for (const auto& g : grid().gems) {
            // Checked in both directions: a gem of the chosen type left out fails, and so does a
            // marked gem of another type.
            EXPECT_EQ(g->triggeredBySieve, g->type == c.chosen) << c.what << " " << g->type;
            sieved += g->triggeredBySieve;
        }
        EXPECT_EQ(sieved, grid().nbType(c.chosen)) << c.what;
        EXPECT_EQ(boosters->sieve->quantity(), 2u) << c.what;
    }
}

TEST_F(BoostersTest, SieveWithoutATypeIsNotConsumedAndItsEmptyKillStillRuns) {
    TestBoard board{background()};
    board.extra.set("gemsAvailable",
                    rt::Value::array({"red", "blue", "green", "yellow", "purple", "orange"}));
    buildLevel(board);
    play();
    // Every available type is on the board: only an empty rating leaves no type.
    game->level->levelData->gemsAvailable = {"red"};
    recorder->clear();
    const double t0 = loop.now();
    runner->selectBooster(boosters->sieve);
    EXPECT_TRUE(logged("useBooster_sieve: no selected type"));
    EXPECT_EQ(boosters->sieve->quantity(), 3u);
    // Stock and queued action go together: when no unit is taken, no action is reported either.
    EXPECT_TRUE(actions.empty());
    settle();
    const auto kills = recorder->linesOf("grid.signalKillComplete");
    // Exactly one kill runs although no gem was selected. The turn comes back by the same timed
    // path as after a real sieve.
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_NEAR(msOf(kills[0]) - t0, 1001, 0.01);
    // The sieve's die time for both waits.
    EXPECT_NE(kills[0].find(" 1.4 0.4"), std::string::npos) << kills[0];
    EXPECT_TRUE(runner->hasTurn());
}

// ---- End bonus ------------------------------------------------------------------------------------

TEST_F(BoostersTest, EndBonusAddsPowersOnShrinkingGapsThenFiresThemAtTwo) {
    // The move (2, 1) up completes the level with 3 moves left.
    buildLevel(wonAfterAKill(background(), 4));
    play();
    std::vector<double> multipliers;
    // Reads the multiplier at the moment of each kill, since a later read would only show the
    // final value. Added after play(), so kills from the start of the level are not in the list.
    grid().signalKillComplete.add(
        [&](auto&&...) { multipliers.push_back(grunner().chainMultiplier()->multiplier); });
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    settle();
    ASSERT_TRUE(runner->ended());

    const auto starts = containing("runner.endSuccess true");
    ASSERT_EQ(starts.size(), 1u);
    const double t0 = msOf(starts[0]);
    const auto powers = linesBetween("runner.endSuccess true", "gem.signalTypeTransformed");
    // Further transformations may follow once the powers fire, so only the first three, one per
    // move left, are looked at.
    ASSERT_GE(powers.size(), 3u);
    std::vector<double> at;
    for (std::size_t i = 0; i < 3; ++i) {
        at.push_back(msOf(powers[i]) - t0);
        EXPECT_TRUE(powers[i].find("+col@") != std::string::npos ||
                    powers[i].find("+row@") != std::string::npos)
            << powers[i];
        EXPECT_NE(powers[i].find(" null"), std::string::npos) << powers[i];
    }
    // The wait before the first power is 1 s, then each gap is 0.9 times the last: 300, 270 and
    // 243 ms. Each shows as one more, because a wait ends on the following millisecond. The 243 is
    // the wait between the third power and the first kill.
    EXPECT_NEAR(at[0], 1001, 0.01);
    EXPECT_NEAR(at[1] - at[0], 301, 0.01);
    EXPECT_NEAR(at[2] - at[1], 271, 0.01);
    const auto kills = linesBetween("runner.endSuccess true", "grid.signalKillComplete");
    ASSERT_FALSE(kills.empty());
    EXPECT_NEAR(msOf(kills[0]) - t0 - at[2], 244, 0.01);
    EXPECT_EQ(game->movesLeft(), 0);
    EXPECT_EQ(sounds, std::vector<std::string>(3, "SOUND_POWER_ADD"));
    // The move's kill at 1, the bonus's first kill at 2.
    ASSERT_GE(multipliers.size(), 2u);
    EXPECT_EQ(multipliers[0], 1);
    // The kills since the bonus began are the last kills.size() entries. With 5 multipliers and 4
    // such kills, index 5 - 4 = 1 is the bonus's first.
    EXPECT_EQ(multipliers[multipliers.size() - kills.size()], 2);
}

TEST_F(BoostersTest, EndBonusStopsAtTenSpecialsAndEmpowersTheRestInTheNextTurn) {
    // One of the 13 moves wins the level and 12 are left: ten become powers before the first kill,
    // the other two after it.
    TestBoard board = wonAfterAKill(background(), 13);
    board.cells = std::vector<std::string>(9, ".........");
    board.cells[0] = "GGGGGGGGG";
    buildLevel(board);
    play();
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    settle();
    ASSERT_TRUE(runner->ended());
    // Between the start of the bonus and its first kill: ten powers, twelve moves in all.
    std::size_t beforeKill = 0;
    bool on = false;
    // Counts powers from the start of the bonus and stops at its first kill; powers added in the
    // following turn would otherwise raise the number above the maximum.
    for (const auto& l : recorder->lines()) {
        if (l.find("runner.endSuccess true") != std::string::npos) on = true;
        if (!on) continue;
        if (l.find(" grid.signalKillComplete ") != std::string::npos) break;
        beforeKill += l.find(" gem.signalTypeTransformed ") != std::string::npos;
    }
    EXPECT_EQ(beforeKill, CGridRunner::END_GAME_SPECIALS_MAX);
    EXPECT_EQ(sounds.size(), 12u);
    EXPECT_EQ(game->movesLeft(), 0);
    // The bonus starts with "true"; a later pass that goes on with the remaining moves is recorded
    // with "false".
    EXPECT_GE(containing("runner.endSuccess false").size(), 1u);
}

TEST_F(BoostersTest, EndBonusWithSpecialsAndNoMovesOnlyFiresThem) {
    // The winning slide uses the only move, so no power can be added. The row power already on the
    // board at (6, 6) must still fire.
    buildLevel(wonAfterAKill(backgroundWith({{6, 6, '-'}}), 1));
    play();
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    settle();
    ASSERT_TRUE(runner->ended());
    EXPECT_TRUE(sounds.empty());
    const auto kills = linesBetween("runner.endSuccess true", "grid.signalKillComplete");
    ASSERT_FALSE(kills.empty());
    EXPECT_NE(kills[0].find("red+row@6,6"), std::string::npos) << kills[0];
    EXPECT_NEAR(msOf(kills[0]) - msOf(containing("runner.endSuccess true").at(0)), 1001, 0.01);
}

TEST_F(BoostersTest, EndBonusWithNothingToEmpowerSpendsTheMovesAndEnds) {
    // The fixed line clears at the first step and wins; only invincible boxes are left.
    buildLevel(wonAfterAKill(boxesWith({{0, 0, 'k'}, {1, 0, 'k'}, {2, 0, 'k'}}), 5));
    // No slide is needed: the win comes during play(), so all five moves are left when the bonus
    // starts.
    play();
    ASSERT_TRUE(runner->ended());
    EXPECT_TRUE(game->levelComplete());
    EXPECT_EQ(game->movesLeft(), 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(logged("addEndGamePowers: no gem takes a power, moves left spent: 5"));
    // One start only: with no gem to empower the bonus must not try again, and the moves go from 5
    // to 0 in a single step.
    EXPECT_EQ(recorder->linesOf("runner.endSuccess").size(), 1u);
}

}  // namespace
