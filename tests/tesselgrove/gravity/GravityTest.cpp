// Gravity steps on small crafted boards: holes, diagonals, generators, belts, portals, the
// drop-path marks, pooled gems and the step times.
#include <gtest/gtest.h>

#include <cmath>

#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/ModelFixtures.h"
#include "tesselgrove/model/GridCell.h"

namespace {

using namespace headless;
using tesselgrove::Gem;
using tesselgrove::Grid;

std::string at(const Gem& g) { return std::to_string(g.gridX) + "," + std::to_string(g.gridY); }

std::vector<std::string> plainCells() { return std::vector<std::string>(9, std::string(9, '.')); }

class GravityTest : public RunnerFixture {
protected:
    // One gravity step of a runner that is not running: the step it schedules is never due.
    bool step() {
        const auto before = recorder->linesOf("grid.signalDropComplete").size();
        grunner().dropGems();
        return recorder->linesOf("grid.signalDropComplete").size() > before;
    }
    // The background with the gems put, plain cells with the cells put, and the portals.
    static TestBoard boardWith(const std::vector<Put>& gems, const std::vector<Put>& cells,
                               std::vector<Portal> portals = {}) {
        TestBoard board{backgroundWith(gems)};
        board.cells = plainCells();
        for (const auto& p : cells) board.cells[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = p.c;
        board.portals = std::move(portals);
        return board;
    }
    // The gem at each move's start (c unused), with the cell it should end in.
    std::vector<std::pair<std::shared_ptr<Gem>, std::string>> tracked(
        const std::vector<std::pair<Put, std::string>>& moves) const {
        std::vector<std::pair<std::shared_ptr<Gem>, std::string>> out;
        for (const auto& [from, to] : moves) out.emplace_back(grid().getGem(from.x, from.y), to);
        return out;
    }
};

TEST_F(GravityTest, AGemCrossesAHoleInOneStep) {
    build({backgroundWith({{2, 3, '#'}, {2, 4, ' '}})});
    auto a = grid().getGem(2, 2), b = grid().getGem(2, 1), c = grid().getGem(2, 0);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*a), "2,4");
    EXPECT_EQ(at(*b), "2,2");
    EXPECT_EQ(at(*c), "2,1");
    EXPECT_EQ(a->gridOriginalY, 2);
}

TEST_F(GravityTest, BelowALockedGemTheCellIsFilledDiagonallyUpLeftFirst) {
    build({backgroundWith({{4, 3, 'x'}, {4, 4, ' '}})});
    auto left = grid().getGem(3, 3), right = grid().getGem(5, 3), above = grid().getGem(3, 2);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*left), "4,4");
    EXPECT_EQ(at(*right), "5,3");
    EXPECT_EQ(at(*above), "3,2") << "the freed cell fills in the next step";
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*above), "3,3");
}

// Gems another rule book rules fall or stay as that rule book says they are locked: straight down,
// and as the source of a diagonal fill (up-left first, else up-right).
TEST_F(GravityTest, GemsOfAnotherRuleBookFallAsThatRuleBookSays) {
    for (const bool locked : {false, true}) {
        build({backgroundWith({{4, 4, ' '}})});
        auto rules = std::make_shared<modeltest::ScriptedRules>();
        rules->answers["isLockedGem"] = locked;
        auto above = grid().getGem(4, 3), upLeft = grid().getGem(3, 3), upRight = grid().getGem(5, 3);
        above->setGame(rules);
        upLeft->setGame(rules);
        EXPECT_TRUE(step());
        EXPECT_EQ(at(*above), locked ? "4,3" : "4,4") << locked;
        EXPECT_EQ(at(*upLeft), "3,3") << locked;
        EXPECT_EQ(at(*upRight), locked ? "4,4" : "5,3") << locked;
        EXPECT_FALSE(rules->asked.empty());
    }
}

TEST_F(GravityTest, TwoDiagonalCandidatesAlternateTheirSources) {
    build({backgroundWith({{2, 3, 'x'}, {2, 4, ' '}, {6, 3, 'x'}, {6, 4, ' '}})});
    auto upLeft = grid().getGem(1, 3), upRight = grid().getGem(7, 3);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*upLeft), "2,4");
    EXPECT_EQ(at(*upRight), "6,4");
}

TEST_F(GravityTest, AGeneratorMakesAGemAboveItselfThatFallsIn) {
    TestBoard board{backgroundWith({{0, 1, ' '}})};
    board.cells = plainCells();
    board.cells[0][0] = 'G';
    build(board);
    auto old = grid().getGem(0, 0);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*old), "0,1");
    auto made = grid().getGem(0, 0);
    ASSERT_TRUE(made && made != old);
    EXPECT_EQ(made->gridOriginalY, -1);
    auto added = recorder->linesOf("grid.signalGemAdded");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].find("@0,-1"), std::string::npos) << added[0];
    EXPECT_EQ(grid().gems.size(), 81u);
}

TEST_F(GravityTest, AGeneratorOnANorthBeltFillsItselfInPlace) {
    TestBoard board{backgroundWith({{4, 4, ' '}})};
    board.cells = plainCells();
    board.cells[4][4] = 'N';
    build(board);
    EXPECT_FALSE(step()) << "a generation alone is no movement";
    auto made = grid().getGem(4, 4);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->gridOriginalY, 4);
}

struct BeltCase {
    const char* name;
    std::vector<Put> cells;
    std::vector<Put> gems;
    std::vector<std::pair<Put, std::string>> moves;  // a gem's start (c unused) and its cell after one step
};

class BeltTest : public GravityTest, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(BeltTest, MovesOneCellPerStepOrNothing) {
    const BeltCase& c = GetParam();
    build(boardWith(c.gems, c.cells));
    const auto moving = tracked(c.moves);
    const auto before = picture(grid());
    EXPECT_EQ(step(), !c.moves.empty());
    if (c.moves.empty()) {
        EXPECT_EQ(picture(grid()), before);
        EXPECT_EQ(recorder->linesOf("grid.signalAllDropsComplete").size(), 1u);
    }
    for (const auto& [gem, to] : moving) EXPECT_EQ(at(*gem), to);
}

INSTANTIATE_TEST_SUITE_P(
    Belts, BeltTest,
    ::testing::Values(BeltCase{"NorthInTheTopRow", {{3, 0, '^'}}, {}, {}},
                      BeltCase{"WestInColumn0", {{0, 4, '<'}}, {}, {}},
                      BeltCase{"EastInColumn8", {{8, 4, '>'}}, {}, {}},
                      BeltCase{"IntoAHole", {{4, 4, '<'}}, {{3, 4, '#'}}, {}},
                      BeltCase{"IntoAnOccupiedCell", {{4, 4, '>'}}, {}, {}},
                      BeltCase{"WestBelt",
                               {{3, 0, '<'}, {4, 0, '<'}, {5, 0, '<'}},
                               {{2, 0, ' '}},
                               {{{3, 0, 0}, "2,0"}, {{4, 0, 0}, "3,0"}, {{5, 0, 0}, "4,0"}}},
                      BeltCase{"EastBelt",
                               {{3, 0, '>'}, {4, 0, '>'}, {5, 0, '>'}},
                               {{6, 0, ' '}},
                               {{{3, 0, 0}, "4,0"}, {{4, 0, 0}, "5,0"}, {{5, 0, 0}, "6,0"}}},
                      BeltCase{"NorthBelt",
                               {{4, 5, '^'}, {4, 6, '^'}, {4, 7, '^'}},
                               {{4, 4, ' '}},
                               {{{4, 5, 0}, "4,4"}, {{4, 6, 0}, "4,5"}, {{4, 7, 0}, "4,6"}, {{4, 8, 0}, "4,8"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A belt asks a gem of another rule book whether it is locked in each of its scans (two before
// the falls and two after them), also where the gem cannot go.
TEST_F(GravityTest, ABeltAsksAGemOfAnotherRuleBookAlsoWhereItCannotGo) {
    build(boardWith({}, {{4, 4, '>'}}));
    auto rules = std::make_shared<modeltest::ScriptedRules>();
    auto gem = grid().getGem(4, 4);
    gem->setGame(rules);
    EXPECT_FALSE(step());
    EXPECT_EQ(at(*gem), "4,4");
    EXPECT_EQ(std::count(rules->asked.begin(), rules->asked.end(), "isLockedGem"), 4);
}

TEST_F(GravityTest, APortalTakesItsGemFromTheSourceCell) {
    TestBoard board{backgroundWith({{5, 5, ' '}})};
    board.portals = {{5, 5, 2, 8}};
    build(board);
    auto source = grid().getGem(2, 8), above = grid().getGem(5, 4), next = grid().getGem(2, 7);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*source), "5,5");
    EXPECT_EQ(at(*above), "5,4");
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*next), "2,8");
}

// A source in the same row is refilled in the step only when the row's walk has not passed it yet.
struct SameRowPortalCase {
    const char* name;
    std::int32_t cellX, sourceX;
    bool sourceRefilled;
};

class SameRowPortalTest : public GravityTest, public ::testing::WithParamInterface<SameRowPortalCase> {};

TEST_P(SameRowPortalTest, TheSourceFillsFromAboveInTheStepOnlyIfItLiesFurtherAlong) {
    const SameRowPortalCase& c = GetParam();
    TestBoard board{backgroundWith({{c.cellX, 5, ' '}})};
    board.portals = {{c.cellX, 5, c.sourceX, 5}};
    build(board);
    auto source = grid().getGem(c.sourceX, 5), above = grid().getGem(c.sourceX, 4);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*source), std::to_string(c.cellX) + ",5");
    EXPECT_EQ(at(*above), std::to_string(c.sourceX) + (c.sourceRefilled ? ",5" : ",4"));
    EXPECT_EQ(grid().getGem(c.sourceX, 5) == nullptr, !c.sourceRefilled);
    EXPECT_EQ(grid().getGem(c.sourceX, 0) == nullptr, c.sourceRefilled) << "the column moved down by one";
}

INSTANTIATE_TEST_SUITE_P(Portals, SameRowPortalTest,
                         ::testing::Values(SameRowPortalCase{"SourceToTheRight", 1, 4, true},
                                           SameRowPortalCase{"SourceToTheLeft", 6, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under an empty cell a plain cell waits for the gem above to come down, while a cell with a
// portal or a generator fills in the same step.
struct UnderAGapCase {
    const char* name;
    char cell;  // of the lower cell ('.' plain)
    bool portal;
    bool filled;
};

class UnderAGapTest : public GravityTest, public ::testing::WithParamInterface<UnderAGapCase> {};

TEST_P(UnderAGapTest, OnlyACellWithAPortalOrAGeneratorFillsUnderAnEmptyCell) {
    const UnderAGapCase& c = GetParam();
    TestBoard board{backgroundWith({{4, 4, ' '}, {4, 5, ' '}})};
    board.cells = plainCells();
    board.cells[5][4] = c.cell;
    if (c.portal) board.portals = {{4, 5, 2, 8}};
    build(board);
    EXPECT_EQ(grid().portalRows[5], c.portal ? 1u << 4 : 0u);
    auto above = grid().getGem(4, 3), source = grid().getGem(2, 8);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*above), "4,4") << "the gem above fills the upper cell in the same step";
    const auto lower = grid().getGem(4, 5);
    EXPECT_EQ(lower != nullptr, c.filled);
    if (c.portal) {
        EXPECT_EQ(lower, source);
    }
    EXPECT_EQ(recorder->linesOf("grid.signalGemAdded").size(), c.cell == 'G' ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, UnderAGapTest,
                         ::testing::Values(UnderAGapCase{"Plain", '.', false, false},
                                           UnderAGapCase{"Portal", '.', true, true},
                                           UnderAGapCase{"Generator", 'G', false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell that files two gems (a placing put a second one there) holds a gem: nothing falls or is
// generated into it, and its row's moves pass it by.
struct TwoGemsCase {
    const char* name;
    char cell;  // of the cell filing two gems ('.' plain)
};

class TwoGemsInACellTest : public GravityTest, public ::testing::WithParamInterface<TwoGemsCase> {};

TEST_P(TwoGemsInACellTest, TakesNoGemInAStep) {
    TestBoard board{background()};
    board.cells = plainCells();
    board.cells[5][4] = GetParam().cell;
    build(board);
    auto second = grid().getGem(4, 0), above = grid().getGem(4, 4);
    grid().place(second, 4, 5);
    ASSERT_EQ(grid().filledRow(5) & ~grid().loneRow(5), 1u << 4) << "(4, 5) files two gems";
    EXPECT_FALSE(step()) << "the top cell (4, 0) has nothing above it to take";
    EXPECT_EQ(at(*above), "4,4");
    EXPECT_EQ(at(*second), "4,5");
    EXPECT_EQ(grid().gems.size(), 81u);
    EXPECT_TRUE(recorder->linesOf("grid.signalGemAdded").empty());
}

INSTANTIATE_TEST_SUITE_P(Cells, TwoGemsInACellTest,
                         ::testing::Values(TwoGemsCase{"Plain", '.'}, TwoGemsCase{"Generator", 'G'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GravityTest, APortalWithAnEmptySourceGivesNothingAndItsCellFillsDiagonally) {
    TestBoard board{backgroundWith({{5, 5, ' '}, {5, 4, 'x'}, {2, 0, ' '}})};
    board.portals = {{5, 5, 2, 0}};
    build(board);
    // The empty top cell (2, 0) is the first diagonal candidate, so (5, 5) looks up-right first.
    auto upRight = grid().getGem(6, 4);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*upRight), "5,5");
    EXPECT_EQ(grid().getGem(2, 0), nullptr);
}

// A belt and a portal that hand one gem back and forth: the gem is flagged when it comes back to
// a cell it visited in the epoch, and then rides neither until the epoch advances.
TEST_F(GravityTest, AGemCirclingThroughABeltAndAPortalIsStopped) {
    TestBoard board{backgroundWith({{4, 0, ' '}})};
    board.cells = plainCells();
    board.cells[0][5] = '<';
    board.portals = {{5, 0, 4, 0}};
    build(board);
    auto gem = grid().getGem(5, 0);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*gem), "4,0");
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*gem), "5,0");
    EXPECT_FALSE(gem->dropPathOverlapped);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*gem), "4,0");
    EXPECT_TRUE(gem->dropPathOverlapped);
    EXPECT_FALSE(step());
    EXPECT_EQ(at(*gem), "4,0");
    grunner().resetDropPaths();
    EXPECT_FALSE(gem->dropPathOverlapped);
    EXPECT_TRUE(step());
    EXPECT_EQ(at(*gem), "5,0");
}

// Without a listener of the added gem, a generated gem is filed straight in the cell it falls to:
// after every step the board is as with a listener, which sees it above that cell first.
struct GenerationCase {
    const char* name;
    std::vector<Put> gems;   // over the background; ' ' an empty cell, '#' a hole
    std::vector<Put> cells;  // 'G' a generator
};

class FallingGenerationTest : public GravityTest, public ::testing::WithParamInterface<GenerationCase> {
protected:
    // Each gem in list order with its visit marks, the index of every cell and the rows of bits.
    std::string board() const {
        std::string out;
        const Grid& g = grid();
        auto placeOf = [&](const Grid::GemPtr& gem) {
            return gem ? std::find(g.gems.begin(), g.gems.end(), gem) - g.gems.begin() : -1;
        };
        for (const auto& gem : g.gems) {
            out += gem->type + "@" + at(*gem) + " from " + std::to_string(gem->gridOriginalX) + "," +
                   std::to_string(gem->gridOriginalY) + (gem->dropPathOverlapped ? " overlapped" : "");
            for (std::size_t i = 0; i < gem->dropPath.size(); ++i)
                if (gem->dropPath[i] != 0) out += " " + std::to_string(i) + ":" + std::to_string(gem->dropPath[i]);
            out += "; ";
        }
        for (std::int32_t y = -1; y < 9; ++y)
            for (std::int32_t x = 0; x < 9; ++x) out += std::to_string(placeOf(g.getGem(x, y))) + " ";
        for (std::int32_t y = 0; y < 9; ++y)
            out += "\nrow " + std::to_string(g.loneRow(y)) + "/" + std::to_string(g.filledRow(y));
        return out + "\noff " + std::to_string(g.offBoard());
    }
    // The board after each step until one moves nothing, with or without a listener of added gems.
    std::vector<std::string> steps(bool listened) {
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        const GenerationCase& c = GetParam();
        TestBoard made{backgroundWith(c.gems)};
        made.cells = plainCells();
        for (const auto& p : c.cells) made.cells[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = p.c;
        build(made);
        if (!listened) grid().signalGemAdded.removeAll();
        std::vector<std::string> out;
        for (int i = 0; i < 12 && step(); ++i) out.push_back(board());
        return out;
    }
};

TEST_P(FallingGenerationTest, LeavesTheBoardAsWithAListenerAfterEveryStep) {
    const auto listened = steps(true);
    ASSERT_FALSE(recorder->linesOf("grid.signalGemAdded").empty()) << "the case generates";
    const auto quiet = steps(false);
    ASSERT_EQ(quiet.size(), listened.size());
    for (std::size_t i = 0; i < quiet.size(); ++i) EXPECT_EQ(quiet[i], listened[i]) << "step " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Generators, FallingGenerationTest,
    ::testing::Values(GenerationCase{"AboveTheBoard", {{3, 0, ' '}, {3, 1, ' '}, {3, 2, ' '}}, {{3, 0, 'G'}}},
                      GenerationCase{"OverAHole", {{3, 0, '#'}, {3, 1, '#'}, {3, 2, ' '}, {3, 3, ' '}}, {{3, 2, 'G'}}},
                      GenerationCase{"UnderAStandingGem", {{3, 2, 'x'}, {3, 3, ' '}, {3, 4, ' '}}, {{3, 3, 'G'}}},
                      GenerationCase{"SideBySide", {{2, 0, ' '}, {3, 0, ' '}, {3, 1, ' '}, {4, 0, ' '}},
                                     {{2, 0, 'G'}, {3, 0, 'G'}, {4, 0, 'G'}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The diagonal pass answers an empty cell under an empty cell it asked in the same way, save
// where that answer no longer holds: a gem taken diagonally out of the column above, or a
// generator (which will give a gem) in the cell above.
struct DiagonalAnswerCase {
    const char* name;
    std::vector<Put> gems;
    std::vector<Put> cells;
    std::vector<Portal> portals;
    std::vector<std::pair<Put, std::string>> moves;  // a gem's start (c unused) and its cell after one step
    std::vector<Put> empty;                          // cells still empty after the step (c unused)
};

class DiagonalAnswerTest : public GravityTest, public ::testing::WithParamInterface<DiagonalAnswerCase> {};

TEST_P(DiagonalAnswerTest, AnEmptyCellUnderOneAskedIsAnsweredAsTheBoardStands) {
    const DiagonalAnswerCase& c = GetParam();
    build(boardWith(c.gems, c.cells, c.portals));
    const auto moving = tracked(c.moves);
    step();
    for (const auto& [gem, to] : moving) EXPECT_EQ(at(*gem), to);
    for (const auto& p : c.empty) EXPECT_EQ(grid().getGem(p.x, p.y), nullptr) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Diagonals, DiagonalAnswerTest,
    ::testing::Values(
        // (4, 1) takes nothing through its portal and has (4, 0) above it; (5, 1), under a box,
        // takes that gem, so that nothing is left above (4, 2), which fills from (3, 1).
        DiagonalAnswerCase{"AGemTakenOutOfTheColumnAbove",
                           {{4, 1, ' '}, {4, 2, ' '}, {5, 0, 'x'}, {5, 1, ' '}, {6, 0, 'x'}, {2, 0, ' '}},
                           {},
                           {{4, 1, 2, 0}},
                           {{{4, 0, 0}, "5,1"}, {{3, 1, 0}, "4,2"}},
                           {{4, 0, 0}}},
        // (4, 0) is a generator on a north belt: nothing comes from above it, while (4, 1) below
        // waits for the gem it will give.
        DiagonalAnswerCase{"AGeneratorAbove",
                           {{4, 0, ' '}, {4, 1, ' '}},
                           {{4, 0, 'N'}},
                           {},
                           {{{3, 0, 0}, "3,0"}, {{5, 0, 0}, "5,0"}},
                           {{4, 1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A gem of another rule book above empty cells is asked about for each of them, as they are
// visited: the cell under it in the straight pass, then both in the diagonal pass.
TEST_F(GravityTest, AGemOfAnotherRuleBookIsAskedForEveryEmptyCellBelowIt) {
    build({backgroundWith({{4, 4, ' '}, {4, 5, ' '}, {3, 3, 'x'}, {5, 3, 'x'}})});
    auto rules = std::make_shared<modeltest::ScriptedRules>();
    rules->answers["isLockedGem"] = true;
    auto foreign = grid().getGem(4, 3);
    foreign->setGame(rules);
    EXPECT_TRUE(step());
    EXPECT_EQ(rules->asked, std::vector<std::string>(3, "isLockedGem"));
    EXPECT_EQ(at(*foreign), "4,3");
    EXPECT_EQ(grid().getGem(4, 4), nullptr);
    EXPECT_NE(grid().getGem(4, 5), nullptr) << "filled diagonally";
}

// The walk that ends a respawn sets every gem's original cell where it stands, also when a gem
// was placed after the last step.
TEST_F(GravityTest, AfterTheLastStepAGemPlacedMeanwhileTakesItsCellAsOriginal) {
    build({backgroundWith({{4, 4, ' '}, {3, 3, 'x'}, {4, 3, 'x'}, {5, 3, 'x'}})});
    EXPECT_FALSE(step()) << "nothing can fall into (4, 4)";
    auto gem = grid().getGem(4, 5);
    grid().place(gem, 4, 4);
    grunner().onRespawnComplete();
    EXPECT_EQ(at(*gem), "4,4");
    EXPECT_EQ(gem->gridOriginalY, 4);
    for (const auto& g : grid().gems) EXPECT_FALSE(g->outOfPosition()) << at(*g);
}

TEST_F(GravityTest, AGemTakenFromThePoolStartsWithCleanMarks) {
    TestBoard board{background()};
    board.cells = plainCells();
    board.cells[0][3] = 'G';
    build(board);
    auto dead = grid().getGem(3, 0);
    dead->lives = 0;
    dead->dropPath.fill(1000);
    dead->dropPathOverlapped = true;
    grunner().respawnKilledGems();
    auto made = grid().getGem(3, 0);
    ASSERT_EQ(made, dead) << "the pool hands out the gem it was given last";
    EXPECT_FALSE(made->dropPathOverlapped);
    for (std::size_t i = 0; i < made->dropPath.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(made->dropPath[i], 0u) << i;
        }
    }
    EXPECT_EQ(recorder->linesOf("grid.signalGemRemoved").size(), 1u);
}

TEST_F(GravityTest, StepTimesShrinkAndTheLastStepHandsBackAfterTwoDrops) {
    build({backgroundWith({{4, 6, 'r'}, {4, 7, 'r'}, {4, 8, 'r'}})});
    play();
    std::vector<std::pair<double, std::string>> drops;
    double t0 = -1;
    for (const auto& l : recorder->lines()) {
        bool drop = l.find(" grid.signalDropComplete ") != std::string::npos;
        bool all = l.find(" grid.signalAllDropsComplete ") != std::string::npos;
        bool back = l.find(" runner.getNextMove") != std::string::npos;
        if (!drop && !all && !back) continue;
        double t = std::stod(l.substr(0, l.find(' ')));
        if (t0 < 0) t0 = t;
        drops.emplace_back(std::round((t - t0) * 1000) / 1000, back ? "back" : l.substr(l.rfind(' ') + 1));
    }
    // Three rows fall one cell per step; the fourth step moves nothing.
    std::vector<std::pair<double, std::string>> expected = {{0, "0.1192854014961583"},
                                                            {114.321, "0.1121031913338097"},
                                                            {221.819, "0.10728881188714658"},
                                                            {324.744, "0.26"},
                                                            {585.744, "back"}};
    EXPECT_EQ(drops, expected) << recorder->text();
}

}  // namespace
