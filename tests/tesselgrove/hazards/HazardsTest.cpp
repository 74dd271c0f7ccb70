// The hazard phase that ends a player's move: ticking bombs, soaps and bubbles, bushes, spreaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <utility>

#include "tesselgrove/hazards/LevelFixture.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/GridCell.h"

namespace {

using namespace headless;
using tesselgrove::CGridRunner;
using tesselgrove::Gem;

// The system's random source giving the numbers of a script, then 0.
class ScriptedRandom : public rt::Random {
public:
    // The front of the script is given first: with two entries the first two draws get them and
    // the third gets 0.
    explicit ScriptedRandom(std::deque<double> values) : _values(std::move(values)) {}
    double next() override {
        if (_values.empty()) return 0;
        double v = _values.front();
        _values.pop_front();
        return v;
    }

private:
    std::deque<double> _values;
};

// The background (whose one move is in the top left corner) with characters put at cells.
std::vector<std::string> board(const std::vector<Put>& puts = {}) {
    return backgroundWith(puts);
}

rt::Value fields(std::initializer_list<std::pair<std::string, rt::Value>> members) {
    return rt::Value::object(members);
}

// Adds to the level fixture a way to run one hazard phase without playing a move, and readers that
// turn the recorder's lines into bare payloads to compare.
class HazardsFixture : public LevelFixture {
protected:
    // Runs one phase of the hazard chain and returns the time its continuation ran (-1: never).
    double runPhase(void (CGridRunner::*phase)(CGridRunner::Step)) {
        // The time is counted from the call, so 0 means the phase went on at once and a positive
        // value means it waited. The -1 stays when the phase ends the game instead of going on.
        // settle() has to run before the return, since the continuation writes to this method's
        // locals.
        double at = -1;
        const double start = loop.now();
        (grunner().*phase)([&] { at = loop.now() - start; });
        settle();
        return at;
    }
    // A recorder line is a time, the signal's name and its payload, so this cuts after the name
    // and one space: a line ending in "runner.continue bomb taken" gives "bomb taken". Something
    // must follow the name, or substr would start past the end and throw.
    std::vector<std::string> payloads(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& l : recorder->linesOf(name)) out.push_back(l.substr(l.find(name) + name.size() + 1));
        return out;
    }
    // Every gem's type changes that name a source, as "<gem> <source>".
    std::vector<std::string> transformed() const { return payloads("gem.signalTypeTransformed"); }
    // The grid counts gems by type, so the old type is taken off while the gem still has it and
    // the new one is added after the change. Setting the type on the gem alone would leave nbType
    // out of step with the board.
    void setType(Gem& gem, const std::string& type) {
        grid().removeType(gem.type);
        gem.setType(type);
        grid().addType(gem.type);
    }
};

// ---- Ticking bombs --------------------------------------------------------------------------------

TEST_F(HazardsFixture, DecliningTheContinueBurnsTheBoardWithoutPointsAndFailsWithBomb) {
    // The bomb at (6,6) starts with one life, so this single move brings it to 0 and the continue
    // is asked.
    buildRecord(withGems({backgroundWith({{6, 6, 't'}})}, {{6, 6, fields({{"lives", 1}})}}));
    play();
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    // Stays -1 unless a kill pass covers every gem with a die time of 0.4, which tells the burn
    // from the move's own line. Comparing the final score with the one noted there shows that the
    // burn added nothing.
    std::int32_t score = -1;
    grid().signalKillComplete.add([&](const auto& gems, const auto&, double die, double) {
        if (gems.size() == grid().gems.size() && die == 0.4) score = game->score();
    });
    settle();

    EXPECT_EQ(game->failureReason, "bomb");
    EXPECT_TRUE(runner->ended());
    EXPECT_EQ(game->score(), score);
    const auto burns = recorder->linesOf("grid.signalKillComplete");
    ASSERT_GE(burns.size(), 2u);
    const std::string& burn = burns.back();
    EXPECT_NE(burn.find(" [] 0.4 0.4"), std::string::npos) << burn;
    const auto over = recorder->linesOf("runner.gameOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_NE(over.front().find("runner.gameOver bomb"), std::string::npos);
    // Both lines begin with their time, which stod reads up to the first space, so this measures
    // the gap between the burn and the game over.
    EXPECT_NEAR(std::stod(over.front()), std::stod(burn) + 2401, 1e-3);
    // The burnt gems are still in the list after the end, so their state can be read. Each one
    // names the bomb as its trigger, the bomb itself included.
    for (const auto& gem : grid().gems) {
        EXPECT_EQ(gem->lives, 0);
        EXPECT_TRUE(gem->triggeredSpecial);
        EXPECT_EQ(gem->triggeredBy.lock(), grid().getGem(6, 6));
    }
    const auto lives = payloads("gem.signalLivesChanged");
    // The two counts belong together: one change to 0 for the bomb and no other change at its
    // cell, so burning a bomb already at 0 signals nothing more.
    EXPECT_EQ(std::count(lives.begin(), lives.end(), "red@6,6 0"), 1);
    EXPECT_EQ(
        std::count_if(lives.begin(), lives.end(), [](const auto& l) { return l.find("@6,6") != l.npos; }), 1);
    EXPECT_EQ(payloads("runner.continue"), std::vector<std::string>{"bomb declined"});
}

TEST_F(HazardsFixture, AcceptingTheContinueDefusesAndTheOtherHazardsStillAct) {
    auto boosters = std::make_shared<tesselgrove::BoosterSet>();
    boosters->defuse->setQuantity(1);
    buildRecord(withGems({backgroundWith({{6, 6, 't'}})},
                         {{6, 6, fields({{"lives", 1}})},
                          {4, 5, fields({{"type", "bush"}, {"lives", 2}, {"bushType", "red"}})}}),
                0, boosters);
    play();
    // Made ripe only after play(), so the hazard phase of the coming move finds it at 0.
    gemAt(4, 5).lives = 0;
    runner->continueAnswers = {true};
    const auto handBacks = runner->handBacks();
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    settle();

    EXPECT_FALSE(runner->ended());
    EXPECT_TRUE(runner->hasTurn());
    // The defuse came inside the move's resolution, which hands back once, by itself.
    EXPECT_EQ(runner->handBacks(), handBacks + 1);
    // The defusal puts the bomb at 5 lives. The bush back at its 2 lives shows that the bushes'
    // phase still ran after the continue.
    EXPECT_EQ(gemAt(6, 6).lives, 5);
    EXPECT_EQ(gemAt(4, 5).lives, 2);
    EXPECT_EQ(payloads("runner.continue"), std::vector<std::string>{"bomb taken"});
    EXPECT_TRUE(recorder->linesOf("runner.gameOver").empty());
}

// A line that stands after a hazard acted is resolved before the player gets the turn: here the
// hazard's own signal makes one as it is dispatched.
enum class Hazard { Ticking, RipeSoap, BubbleCell };

class LineInHazardsTest : public HazardsFixture, public ::testing::WithParamInterface<Hazard> {};

TEST_P(LineInHazardsTest, IsResolvedBeforeTheTurn) {
    bool made = false;
    const auto makeLine = [&] {
        // Acts on the first signal alone. A further one would turn these three cells red again
        // after the line was resolved and spoil the count of 3 below.
        if (std::exchange(made, true)) return;
        for (std::int32_t x = 0; x < 3; ++x) setType(gemAt(x, 8), "red");
    };
    rt::Value record;
    switch (GetParam()) {
        case Hazard::Ticking:
            record = withGems({backgroundWith({{6, 6, 't'}})}, {{6, 6, fields({{"lives", 9}})}});
            break;
        case Hazard::RipeSoap:
            record = withGems({board()}, {{4, 4, fields({{"type", "soap"}, {"lives", 2}})}});
            break;
        case Hazard::BubbleCell:
            record = withGems({board()}, {});
            // Cells are stored row by row, nine to a row: index 9 * 2 + 6 = 24 is column 6 of row
            // 2.
            record.get("gridCells").asArray()[9 * 2 + 6].set("bubbles", 1);
            break;
    }
    buildRecord(record);
    play();
    // The handlers can be attached only now, since the gems and the grid they listen to are those
    // of the built board.
    switch (GetParam()) {
        case Hazard::Ticking:
            gemAt(6, 6).signalLivesChanged.add(makeLine);
            break;
        case Hazard::RipeSoap:
            gemAt(4, 4).lives = 0;
            gemAt(4, 4).signalTypeTransformed.add([&](const std::shared_ptr<Gem>&) { makeLine(); });
            break;
        case Hazard::BubbleCell:
            grid().signalBubblesAdded.add([&](const auto&, double, double) { makeLine(); });
            break;
    }
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    settle();

    ASSERT_TRUE(made);
    EXPECT_TRUE(runner->hasTurn());
    // Exactly 3 also means that the slide itself collected no red gem. The search below then has
    // to find no line left standing.
    EXPECT_EQ(game->pickedByType["red"], 3u);
    grunner().resetGrid();
    EXPECT_EQ(grunner().findTriggeredGems(), 0u) << pictureText(grid());
}

INSTANTIATE_TEST_SUITE_P(Hazards, LineInHazardsTest,
                         ::testing::Values(Hazard::Ticking, Hazard::RipeSoap, Hazard::BubbleCell),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Hazard::Ticking: return std::string("Ticking");
                                 case Hazard::RipeSoap: return std::string("RipeSoap");
                                 case Hazard::BubbleCell: return std::string("BubbleCell");
                             }
                             return std::string();
                         });

// The later phases of a move on which a soap ripened see its bubble marks cleared by the bushes'
// walk, also on a board without bushes.
TEST_F(HazardsFixture, SpreadersAfterARipeSoapSeeNoBubbleMarksOnABoardWithoutBushes) {
    buildRecord(withGems({board()}, {{4, 4, fields({{"type", "soap"}, {"lives", 2}})},
                                     {8, 8, fields({{"type", "spreader"}})}}));
    play();
    ASSERT_EQ(grid().nbType("bush"), 0u);
    gemAt(4, 4).lives = 0;
    std::size_t spread = 0, marked = 0;
    // The handler keeps a bare pointer to its gem: a shared one stored in the gem's own signal
    // would keep the gem alive for good. The marks are counted inside the handler because they
    // have to be gone by the time a spreader is made, not just at the end of the move.
    for (const auto& gem : grid().gems)
        gem->signalTypeTransformed.add([&, g = gem.get()](const std::shared_ptr<Gem>&) {
            if (g->type != "spreader") return;
            ++spread;
            marked += std::count_if(grid().gems.begin(), grid().gems.end(),
                                    [](const auto& o) { return !o->bubbleFrom.expired(); });
        });
    ASSERT_TRUE(runner->slide(2, 1, 1, -1));
    settle();

    EXPECT_EQ(gemAt(4, 4).lives, 2);
    // Without at least one spread, marked would be 0 simply because nobody looked.
    EXPECT_GE(spread, 1u);
    EXPECT_EQ(marked, 0u);
}

// ---- Soaps and bubbles ----------------------------------------------------------------------------

// A phase on a board without soap after one that left every gem in place: the gems the grid moved or
// took in since stand in place after it, as after the first.
TEST_F(HazardsFixture, TheBubblesPhaseSetsInPlaceTheGemsTheGridMovedOrTookInSinceTheLastPhase) {
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The lambdas capture this, so grid() and game are looked up when apply runs and mean the
    // board built for that round, not the one present when the list was made.
    const std::vector<Change> changes = {
        {"swap", [this] { grid().swapPlaces(grid().getGem(3, 3), grid().getGem(3, 4)); }},
        {"added above", [this] {
             auto gem = std::make_shared<Gem>();
             gem->setType("red");
             gem->setGame(game);
             gem->gridX = 5, gem->gridY = -1, gem->gridOriginalY = 0;
             grid().addGem(gem);
         }}};
    const auto outOfPlace = [this] {
        return std::count_if(grid().gems.begin(), grid().gems.end(), [](const auto& g) { return g->outOfPosition(); });
    };
    for (const Change& c : changes) {
        buildRecord(withGems({board()}, {}));
        play();
        // The count of gems out of place goes from 0 to more than 0 and back to 0. The middle
        // check makes sure that the change did disturb a gem, without which the last one would
        // prove nothing.
        runPhase(&CGridRunner::handleFloating);
        ASSERT_EQ(grid().nbType("soap"), 0u);
        ASSERT_EQ(outOfPlace(), 0) << c.name;
        c.apply();
        ASSERT_GT(outOfPlace(), 0) << c.name;
        runPhase(&CGridRunner::handleFloating);
        EXPECT_EQ(outOfPlace(), 0) << c.name;
    }
}


// candidates is the number of gems around the soap that can take a bubble; the soap gives one to
// at most three of them.
struct SoapCase {
    const char* name;
    std::int32_t x, y;
    std::vector<Put> puts;
    std::size_t candidates;
};

class SoapTest : public HazardsFixture, public ::testing::WithParamInterface<SoapCase> {
protected:
    // The gems that got a bubble from the ripe soap, under a seed.
    std::set<std::string> bubbled(std::uint32_t seed) {
        const auto& c = GetParam();
        buildRecord(withGems({board(c.puts)}, {{c.x, c.y, fields({{"type", "soap"}, {"lives", 2}})}}), seed);
        play();
        recorder->clear();
        gemAt(c.x, c.y).lives = 0;
        EXPECT_NEAR(runPhase(&CGridRunner::handleFloating), 0, 1e-6);
        EXPECT_EQ(gemAt(c.x, c.y).lives, 2);
        EXPECT_EQ(transformed().front(), "soap@" + std::to_string(c.x) + "," + std::to_string(c.y) + " null");
        std::set<std::string> out;
        for (const auto& gem : grid().gems)
            if (gem->isFloating()) {
                EXPECT_EQ(gem->bubbleFrom.lock(), grid().getGem(c.x, c.y));
                EXPECT_LE(std::abs(gem->gridX - c.x), 1);
                EXPECT_LE(std::abs(gem->gridY - c.y), 1);
                out.insert(SignalRecorder::describe(*gem));
            }
        const auto added = payloads("grid.signalBubblesAdded");
        // A single signal covers the whole batch, so three bubbles still give one line, and a soap
        // that found no gem to bubble gives none.
        if (out.empty()) {
            EXPECT_TRUE(added.empty());
        } else {
            EXPECT_EQ(added.size(), 1u);
            if (!added.empty()) {
                EXPECT_NE(added.front().find("] 0.91 0.26"), std::string::npos) << added.front();
            }
        }
        return out;
    }
};

TEST_P(SoapTest, ARipeSoapGetsItsLivesBackAndBubblesUpToThreeGemsAroundItByTheSeed) {
    // 8, 5 and 3 candidates all give 3, and 0 gives 0.
    const std::size_t expected = std::min<std::size_t>(3, GetParam().candidates);
    std::set<std::set<std::string>> choices;
    for (std::uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u}) {
        auto first = bubbled(seed);
        EXPECT_EQ(first.size(), expected);
        EXPECT_EQ(bubbled(seed), first) << "seed " << seed;
        choices.insert(first);
    }
    // With exactly 3 candidates just one set is possible, so the seeds cannot differ. With 5 there
    // are 10 sets of three and with 8 there are 56, and the six seeds must hit at least two of
    // them.
    if (GetParam().candidates > 3) {
        EXPECT_GT(choices.size(), 1u);
    }
}

// A soap at (4,4) has 8 neighbours. On the top edge the 3 above are missing, which leaves 5, and
// in the corner 3 remain.
INSTANTIATE_TEST_SUITE_P(Soaps, SoapTest,
                         ::testing::Values(SoapCase{"Centre", 4, 4, {}, 8}, SoapCase{"Edge", 4, 0, {}, 5},
                                           SoapCase{"Corner", 8, 8, {}, 3},
                                           // Boxes cannot be matched and a bubble is not given twice.
                                           SoapCase{
                                               "Walled", 8, 8, {{7, 7, 'x'}, {7, 8, 'x'}, {8, 7, 'P'}}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bubbles a soap made rise on the next phase, also when the soap is gone by then, on a board that
// had no bubble at its set-up and has no bubble-making cell.
TEST_F(HazardsFixture, BubblesFromASoapRiseOnTheNextPhaseAfterTheSoapIsGone) {
    buildRecord(withGems({board()}, {{4, 4, fields({{"type", "soap"}, {"lives", 2}})}}));
    play();
    gemAt(4, 4).lives = 0;
    // This call makes the three bubbles; they rise in the next one, after the soap has become a
    // red gem.
    runPhase(&CGridRunner::handleFloating);
    const auto floating =
        std::count_if(grid().gems.begin(), grid().gems.end(), [](const auto& g) { return g->isFloating(); });
    ASSERT_EQ(floating, 3);
    setType(gemAt(4, 4), "red");
    ASSERT_EQ(grid().nbType("soap"), 0u);
    recorder->clear();
    runPhase(&CGridRunner::handleFloating);
    EXPECT_EQ(payloads("grid.signalBubblesMoved").size(), 1u) << recorder->text();
}

struct RiseCase {
    const char* name;
    double random;  // picks the order of column offsets
    std::vector<Put> puts;
    const char* moved;  // payload of signalBubblesMoved, or "" for none
};

class RiseTest : public HazardsFixture, public ::testing::WithParamInterface<RiseCase> {};

TEST_P(RiseTest, AFloatingGemHandsItsBubbleUpByTheDrawnOrder) {
    const auto& c = GetParam();
    std::vector<GemFields> floating = {{4, 4, fields({{"gravity", -1}})}};
    // The case is known by its name: it alone gets a second floating gem right above the first, so
    // renaming it needs a change here too.
    if (std::string(c.name) == "AllBlocked") floating.push_back({4, 3, fields({{"gravity", -1}})});
    buildRecord(withGems({board(c.puts)}, floating));
    play();
    recorder->clear();
    // Set after play(), so that building and starting the level cannot use up the script. The same
    // number is given twice, and further draws get 0.
    rt::setRandom(std::make_shared<ScriptedRandom>(std::deque<double>{c.random, c.random}));
    const double next = runPhase(&CGridRunner::handleFloating);
    const auto moved = payloads("grid.signalBubblesMoved");
    // An empty string means that no bubble moves: the gem keeps floating and the phase goes on at
    // once.
    if (*c.moved == 0) {
        EXPECT_TRUE(moved.empty());
        EXPECT_TRUE(gemAt(4, 4).isFloating());
        EXPECT_NEAR(next, 0, 1e-6);
    } else {
        ASSERT_EQ(moved.size(), 1u);
        // The payload lists the gems that got a bubble, then those whose bubble burst, then those
        // that gave one up, followed by two times.
        EXPECT_EQ(moved.front(), std::string(c.moved) + " 0.78 0.26");
        EXPECT_FALSE(gemAt(4, 4).isFloating());
        // The refill's wait of 8 drops comes before the check.
        EXPECT_NEAR(next, 1041, 1e-6);
    }
}

// 0.1 tries left, then straight up: with (3,3) locked the bubble goes to (4,3). 0.6 tries straight
// up, then right: with a hole at (4,3) it goes to (5,3). On an open board 0.6 and 0.9 give the
// same result, as they differ only after the first choice.
INSTANTIATE_TEST_SUITE_P(
    Rising, RiseTest,
    ::testing::Values(
        RiseCase{"LeftFirst", 0.1, {}, "[green@3,3] [] [blue@4,4]"},
        RiseCase{"RightFirst", 0.3, {}, "[purple@5,3] [] [blue@4,4]"},
        RiseCase{"StraightThenRight", 0.6, {}, "[yellow@4,3] [] [blue@4,4]"},
        RiseCase{"StraightThenLeft", 0.9, {}, "[yellow@4,3] [] [blue@4,4]"},
        // A locked gem or a hole is passed over.
        RiseCase{"LockedSkipped", 0.1, {{3, 3, 'x'}}, "[yellow@4,3] [] [blue@4,4]"},
        RiseCase{"HoleSkipped", 0.6, {{4, 3, '#'}}, "[purple@5,3] [] [blue@4,4]"},
        // Above it a box, a floating gem (kept in by boxes) and a hole.
        RiseCase{"AllBlocked", 0.1, {{3, 3, 'x'}, {5, 3, '#'}, {3, 2, 'x'}, {4, 2, 'x'}, {5, 2, 'x'}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardsFixture, ABubbleInTheTopRowOfItsColumnBurstsWithoutCountingForTheObjective) {
    // Column 6 starts on row 1.
    buildRecord(withGems({board({{6, 0, '#'}})}, {{6, 1, fields({{"gravity", -1}})}}));
    play();
    recorder->clear();
    EXPECT_NEAR(runPhase(&CGridRunner::handleFloating), 1041, 1e-6);
    // The gem stands in the middle list alone: its bubble burst, and no other gem got one.
    EXPECT_EQ(payloads("grid.signalBubblesMoved"), std::vector<std::string>{"[] [blue@6,1] [] 0.78 0.26"});
    EXPECT_FALSE(gemAt(6, 1).isFloating());
    EXPECT_EQ(game->bubblesTotal, 0u);
}

TEST_F(HazardsFixture, ABubbleMakingCellRefillsItsGemUnlessItAlreadyFloats) {
    // Both (6,2) and (6,6) get a bubble-making cell, but only the gem at (6,6) floats from the
    // start, so one board shows a cell that acts and a cell that holds back.
    rt::Value record = withGems({board()}, {{6, 6, fields({{"gravity", -1}})}});
    rt::Value cells = record.get("gridCells");
    cells.asArray()[9 * 2 + 6].set("bubbles", 1);
    cells.asArray()[9 * 6 + 6].set("bubbles", 1);
    buildRecord(record);
    // Boxes above keep both floating gems where they are.
    for (std::int32_t x = 5; x <= 7; ++x) setType(gemAt(x, 5), "box_99");
    // A bubble can go up to the left, straight or to the right, so each of the two gems needs
    // three boxes in the row above it.
    for (std::int32_t x = 5; x <= 7; ++x) setType(gemAt(x, 1), "box_99");
    play();
    for (int move = 0; move < 2; ++move) {
        recorder->clear();
        EXPECT_NEAR(runPhase(&CGridRunner::handleFloating), 0, 1e-6);
        // In the first round the cell at (6,2) gives its bubble, with a second time of 0 where a
        // soap's is 0.26. In the second round both gems already float and no signal comes.
        EXPECT_EQ(payloads("grid.signalBubblesAdded"),
                  move == 0 ? std::vector<std::string>{"[yellow@6,2] 0.91 0"} : std::vector<std::string>{});
        EXPECT_TRUE(gemAt(6, 2).isFloating());
        EXPECT_TRUE(gemAt(6, 6).isFloating());
    }
}

struct BubblesFailCase {
    const char* name;
    std::uint32_t floating;
    std::uint32_t toPop;
    bool soap;
    bool fails;
};

class BubblesFailTest : public HazardsFixture, public ::testing::WithParamInterface<BubblesFailCase> {};

TEST_P(BubblesFailTest, TooFewFloatingGemsWithNothingToMakeMoreFailTheLevel) {
    const auto& c = GetParam();
    std::vector<GemFields> gems;
    // Every second column of row 6 is used, so four gems stand at columns 0, 2, 4 and 6, and the
    // nine columns have room for five.
    for (std::uint32_t i = 0; i < c.floating; ++i)
        gems.push_back({static_cast<std::int32_t>(2 * i), 6, fields({{"gravity", -1}})});
    if (c.soap) gems.push_back({8, 8, fields({{"type", "soap"}, {"lives", 2}})});
    TestBoard level{board()};
    level.extra.set("bubbles", c.toPop);
    buildRecord(withGems(level, gems));
    play();
    recorder->clear();
    const double next = runPhase(&CGridRunner::handleFloating);
    EXPECT_EQ(payloads("runner.gameOver"),
              c.fails ? std::vector<std::string>{"bubbles"} : std::vector<std::string>{});
    EXPECT_EQ(game->failureReason.has_value(), c.fails);
    // When the level fails the continuation never runs, and runPhase keeps its -1.
    EXPECT_EQ(next < 0, c.fails);
}

// 3 floating gems cannot give 4 pops, so the first case fails. 4 are enough, and so are 3 when a
// soap can make more.
INSTANTIATE_TEST_SUITE_P(Bubbles, BubblesFailTest,
                         ::testing::Values(BubblesFailCase{"TooFew", 3, 4, false, true},
                                           BubblesFailCase{"JustEnough", 4, 4, false, false},
                                           BubblesFailCase{"SoapMakesMore", 3, 4, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardsFixture, TheDoomedBubblesLevelFailsAtItsFirstMove) {
    buildRecord(levelFile("levels_1/04-bubbles-doomed.json"), 2);
    play();
    // The player still has the turn after play(), so it is the phase and not the set-up that ends
    // the level.
    ASSERT_TRUE(runner->hasTurn());
    EXPECT_LT(runPhase(&CGridRunner::handleFloating), 0);
    EXPECT_EQ(game->failureReason, "bubbles");
}

// ---- Bushes ---------------------------------------------------------------------------------------

TEST_F(HazardsFixture, ARipeBushTurnsThreeDistinctNormalGemsWithFewNeighboursOfItsKind) {
    for (std::uint32_t seed : {0u, 1u, 2u, 3u}) {
        buildRecord(
            withGems({board()}, {{4, 4, fields({{"type", "bush"}, {"lives", 3}, {"bushType", "red"}})}}),
            seed);
        play();
        recorder->clear();
        // Holds, for each gem the bush turns, the number of red neighbours at that moment. A later
        // turn can put a red gem beside an earlier one, so the count cannot wait until the phase
        // is over.
        std::vector<std::uint32_t> alike;
        for (const auto& gem : grid().gems)
            gem->signalTypeTransformed.add([&, g = gem.get()](const std::shared_ptr<Gem>& source) {
                // A null source marks the bush's own change, which is not one of its targets.
                if (!source) return;
                tesselgrove::Grid::GemList around;
                grid().getNeighoursHV(*g, around);
                alike.push_back(static_cast<std::uint32_t>(std::count_if(
                    around.begin(), around.end(), [](const auto& n) { return n->type == "red"; })));
            });
        gemAt(4, 4).lives = 0;
        EXPECT_NEAR(runPhase(&CGridRunner::handleBushes), 1001, 1e-6);

        EXPECT_EQ(gemAt(4, 4).lives, 3);
        const auto changes = transformed();
        ASSERT_EQ(changes.size(), 4u) << "seed " << seed;
        EXPECT_EQ(changes[0], "bush@4,4 null");
        std::set<std::string> targets;
        for (std::size_t i = 1; i < changes.size(); ++i) {
            EXPECT_NE(changes[i].find("red@"), std::string::npos);
            EXPECT_NE(changes[i].find(" bush@4,4"), std::string::npos);
            targets.insert(changes[i]);
        }
        EXPECT_EQ(targets.size(), 3u);
        // 3 red gems in all after 3 were made: the background has none of its own.
        EXPECT_EQ(grid().nbType("red"), 3u);
        for (std::uint32_t n : alike) EXPECT_LT(n, 2u);
    }
}

TEST_F(HazardsFixture, AnUnripeBushWaitsAndTheChainGoesOnAtOnce) {
    buildRecord(withGems({board()}, {{4, 4, fields({{"type", "bush"}, {"lives", 1}, {"bushType", "red"}})}}));
    play();
    recorder->clear();
    EXPECT_NEAR(runPhase(&CGridRunner::handleBushes), 0, 1e-6);
    EXPECT_TRUE(transformed().empty());
}

// A soap or bush that the definition does not place (made by generation or a bush) gets back the lives
// it had when the hazard phase first saw it, at least 1.
struct LivesCase {
    const char* type;
    // May be 0 or negative, and restored is then 1; otherwise the two are equal.
    std::int32_t firstSeen;
    std::int32_t restored;
};

class StrangerLivesTest : public HazardsFixture, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(StrangerLivesTest, RipensBackToTheLivesItStartedWith) {
    const auto& c = GetParam();
    buildRecord(levelRecord({board()}));
    play();
    Gem& gem = gemAt(4, 4);
    setType(gem, c.type);
    gem.bushType = "red";
    gem.lives = c.firstSeen;
    auto phase = std::string(c.type) == "soap" ? &CGridRunner::handleFloating : &CGridRunner::handleBushes;
    // The first run lets the phase meet the gem with its starting lives. The second finds it at 0
    // and has to give back what the first one saw: 3 comes back as 3, while -1 comes back as 1.
    runPhase(phase);
    gem.lives = 0;
    runPhase(phase);
    EXPECT_EQ(gem.lives, c.restored);
}

INSTANTIATE_TEST_SUITE_P(Lives, StrangerLivesTest,
                         ::testing::Values(LivesCase{"soap", 2, 2}, LivesCase{"soap", 0, 1},
                                           LivesCase{"bush", 3, 3}, LivesCase{"bush", -1, 1}),
                         [](const ::testing::TestParamInfo<LivesCase>& info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // minus sign is spelled out: a bush first seen with -1 gives
                             // bush_seen_with_minus_1.
                             const auto& c = info.param;
                             return std::string(c.type) + "_seen_with_" +
                                    (c.firstSeen < 0 ? "minus_" : "") + std::to_string(std::abs(c.firstSeen));
                         });

// ---- Spreaders ------------------------------------------------------------------------------------

TEST_F(HazardsFixture, DestroyingOneOfTwoSpreadersStopsTheSpreadingForOneMove) {
    buildRecord(withGems({board()},
                         {{6, 2, fields({{"type", "spreader"}})}, {6, 6, fields({{"type", "spreader"}})}}));
    play();
    // Turning one into a blue gem lowers the grid's count from 2 to 1, which stands for a spreader
    // destroyed during the move.
    setType(gemAt(6, 6), "blue");
    EXPECT_NEAR(runPhase(&CGridRunner::handleSpreaders), 0, 1e-6);
    EXPECT_EQ(grid().nbType("spreader"), 1u);
    // The pause lasts for one call: nothing was destroyed since the last one, so this call spreads
    // and the count goes from 1 to 2.
    EXPECT_NEAR(runPhase(&CGridRunner::handleSpreaders), 1001, 1e-6);
    EXPECT_EQ(grid().nbType("spreader"), 2u);
    const auto made = transformed();
    // The recorder was not cleared, so a single line also shows that setType above recorded no
    // change of its own. The source is null for a new spreader, unlike for a bush's targets.
    ASSERT_EQ(made.size(), 1u);
    const bool beside = made.front() == "spreader@5,2 null" || made.front() == "spreader@7,2 null" ||
                        made.front() == "spreader@6,1 null" || made.front() == "spreader@6,3 null";
    EXPECT_TRUE(beside) << made.front();
}

struct SpreadCase {
    const char* name;
    std::vector<GemFields> gems;
    std::uint32_t made;
};

class SpreadTest : public HazardsFixture, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(SpreadTest, MakesOneSpreaderOrOnePerLock) {
    buildRecord(withGems({board()}, GetParam().gems));
    play();
    const std::uint32_t before = grid().nbType("spreader");
    runPhase(&CGridRunner::handleSpreaders);
    // Three spreaders grow from 3 to 4. Two locks start from a count of 0, as a lock is a type of
    // its own, and end with 2 spreaders.
    EXPECT_EQ(grid().nbType("spreader"), before + GetParam().made);
}

INSTANTIATE_TEST_SUITE_P(Spreading, SpreadTest,
                         ::testing::Values(SpreadCase{"ThreeSpreadersMakeOne",
                                                      {{1, 1, fields({{"type", "spreader"}})},
                                                       {4, 4, fields({{"type", "spreader"}})},
                                                       {7, 7, fields({{"type", "spreader"}})}},
                                                      1},
                                           SpreadCase{"TwoLocksWithoutSpreadersMakeTwo",
                                                      {{1, 1, fields({{"type", "spreader_lock"}})},
                                                       {7, 7, fields({{"type", "spreader_lock"}})}},
                                                      2},
                                           SpreadCase{"NothingToSpreadFrom", {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
