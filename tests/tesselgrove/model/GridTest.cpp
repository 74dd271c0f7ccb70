/*
 * Checks a game board's cells, look-ups, type counts and the index that finds gems by position.
 * Fixture records pass through readLevel into a Grid, and sampleGrid gives the tests a board with
 * known holes, so expected positions can be written by hand. Some tests probe one rule with fixed
 * values; others make many seeded random edits and compare the board with a plain scan of its gem
 * list, or with a twin board edited through another method. Two rules run through them: the first
 * gem in the list wins a shared cell, and adding or removing a gem counts its type, while initial
 * gems and type changes are counted by the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "ModelFixtures.h"
#include "tesselgrove/model/Grid.h"

using modeltest::cellRecords;
using modeltest::gemRecord;
using modeltest::readLevel;
using modeltest::validRecord;
using rt::Value;
using tesselgrove::Gem;
using tesselgrove::Grid;
using tesselgrove::GridCell;

namespace {

// Cell index of (x, y).
int at(int x, int y) { return 9 * y + x; }

// A 9x9 board: column 2 starts at row 3, column 5 is all holes, (7, 7) is a hole; cell (1, 1)
// generates, (1, 2) drops, (1, 3) conveys north, (6, 0) has a bubble generator.
std::unique_ptr<Grid> sampleGrid(Value gems = Value::array()) {
    // Cells are stored row by row, so the hole at (2, 1) is index 9 * 1 + 2 = 11.
    std::set<int> holes = {at(2, 0), at(2, 1), at(2, 2), at(7, 7)};
    for (int y = 0; y < 9; ++y) holes.insert(at(5, y));
    Value record = validRecord();
    Value cells = cellRecords(holes);
    cells[at(1, 1)] = Value::object({{"generator", 1}});
    cells[at(1, 2)] = Value::object({{"drop", true}});
    cells[at(1, 3)] = Value::object({{"convey", 3}});
    cells[at(6, 0)] = Value::object({{"bubbles", 1}});
    // The cells and gems must be in the record before it is read, since the Grid copies what the
    // level holds when it is built.
    record["gridCells"] = cells;
    record["gems"] = gems;
    return std::make_unique<Grid>(*readLevel(record));
}

// Keeps the order of the list, so comparing the result with a literal checks the order of the gems
// as well as which ones were found.
std::vector<std::pair<int, int>> positions(const Grid::GemList& gems) {
    std::vector<std::pair<int, int>> out;
    for (const auto& g : gems) out.emplace_back(g->gridX, g->gridY);
    return out;
}

// Every gem of a full board except the holes.
Value fullBoard() {
    // Gems are pushed row by row, which fixes their list places: rows 0 to 2 give 7 gems each, row
    // 3 gives 8, and the whole board 81 - 13 = 68. Tests that pick gems by list place depend on
    // this order.
    Value gems = Value::array();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (x != 5 && !(x == 2 && y < 3) && !(x == 7 && y == 7)) gems.push(gemRecord(x, y));
    return gems;
}

}  // namespace

TEST(Grid, BuildsCellsWithPositionsColumnStartsAndFlags) {
    auto grid = sampleGrid(Value::array({gemRecord(0, 0, "soap")}));
    ASSERT_EQ(grid->cells.size(), 81u);
    EXPECT_EQ(grid->cells[at(3, 4)]->gridX, 3);
    EXPECT_EQ(grid->cells[at(3, 4)]->gridY, 4);
    EXPECT_EQ(grid->cells[at(2, 1)], nullptr);
    EXPECT_EQ(grid->colStart[0], 0u);
    EXPECT_EQ(grid->colStart[2], 3u) << "rows 0 to 2 are holes";
    // With no cell to start from, the column start rests on the last row, 8, and so remains a
    // valid row rather than running to 9.
    EXPECT_EQ(grid->colStart[5], 8u) << "a column of holes only";
    EXPECT_EQ(grid->colStart[7], 0u);
    EXPECT_TRUE(grid->hasSoap);
    EXPECT_TRUE(grid->hasBubbleGenerator);
    EXPECT_EQ(grid->nbType("soap"), 0u) << "the set-up counts the initial gems, not the grid";

    // A level without soap or bubble generators shows that both flags are worked out from the
    // level and are not simply on.
    auto plain = std::make_unique<Grid>(*readLevel(validRecord()));
    EXPECT_FALSE(plain->hasSoap);
    EXPECT_FALSE(plain->hasBubbleGenerator);
}

TEST(Grid, TheBoardIsBuiltFromClonesAndLeavesTheDefinitionAlone) {
    auto data = readLevel(validRecord());
    Grid grid(*data);
    ASSERT_EQ(grid.gems.size(), 2u);
    // The pointers differ, so the board holds its own gem. The writes below would otherwise show
    // through in the level and spoil a second board built from it.
    EXPECT_NE(grid.gems[0], data->gems[0]);
    grid.gems[0]->gridX = 7;
    grid.cells[at(3, 3)]->ice = 4;
    EXPECT_EQ(data->gems[0]->gridX, 1);
    EXPECT_EQ(data->gridCells[at(3, 3)]->ice, 0u);
    // A cell in the level has no position, only -1. The Grid writes the position into its own copy
    // while building.
    EXPECT_EQ(data->gridCells[at(3, 3)]->gridX, -1);
}

TEST(Grid, QueriesOffTheBoardAnswerNullOrFalse) {
    auto grid = sampleGrid(Value::array({gemRecord(3, 0)}));
    struct Probe {
        int x, y;
    };
    // Several probes would hit a real cell if only the index were checked: (9, 0) gives 9, which
    // is (0, 1), and (-1, 4) gives 35, which is (8, 3). Each coordinate has to be tested by
    // itself. (0, 9) gives 81, one past the end.
    for (Probe p : {Probe{9, 0}, Probe{-1, 4}, Probe{3, -1}, Probe{0, 9}, Probe{-100, 2000}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_FALSE(Grid::inBounds(p.x, p.y));
        EXPECT_EQ(grid->getCell(p.x, p.y), nullptr);
        EXPECT_EQ(grid->getGem(p.x, p.y), nullptr);
        // Off the board is not blocked, though a hole is. A false answer therefore does not prove
        // that there is a cell at the position; a caller that needs one must check the bounds too.
        EXPECT_FALSE(grid->isBlocked(p.x, p.y));
        EXPECT_FALSE(grid->isGenerator(p.x, p.y));
        EXPECT_FALSE(grid->isDropper(p.x, p.y));
        EXPECT_FALSE(grid->isConveyorN(p.x, p.y));
    }
    EXPECT_TRUE(grid->isBlocked(2, 1));
    EXPECT_TRUE(grid->isBlocked(5, 8));
    EXPECT_FALSE(grid->isBlocked(0, 0));
    // getCell gives null both for a hole and for a position off the board; isBlocked and inBounds
    // tell the two apart.
    EXPECT_EQ(grid->getCell(2, 1), nullptr);
    EXPECT_FALSE(grid->isGenerator(2, 1));
    EXPECT_TRUE(grid->isGenerator(1, 1));
    EXPECT_FALSE(grid->isGenerator(1, 2));
    EXPECT_TRUE(grid->isDropper(1, 2));
    EXPECT_TRUE(grid->isConveyorN(1, 3));
    EXPECT_FALSE(grid->isConveyorN(1, 1));
    EXPECT_EQ(grid->getCellByGem(*grid->gems[0]), grid->getCell(3, 0));
}

TEST(Grid, NeighboursAlongTheAxesComeWestNorthSouthEast) {
    auto grid = sampleGrid(fullBoard());
    auto centre = grid->getGem(4, 4);
    Grid::GemList out = {grid->getGem(0, 0)};  // emptied first
    EXPECT_EQ(positions(grid->getNeighoursHV(*centre, out)), (std::vector<std::pair<int, int>>{{3, 4}, {4, 3}, {4, 5}}))
        << "column 5 is holes, so there is no east neighbour";
    // The call fills and returns the caller's own list, so a list kept from an earlier call is
    // overwritten by the next one that uses it.
    EXPECT_EQ(&grid->getNeighoursHV(*centre, out), &out);
    auto corner = grid->getGem(0, 0);
    EXPECT_EQ(positions(grid->getNeighoursHV(*corner, out)), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
    // All four neighbours exist here: (2, 3) is the first real cell of column 2, just under its
    // three holes.
    auto inner = grid->getGem(3, 3);
    EXPECT_EQ(positions(grid->getNeighoursHV(*inner, out)),
              (std::vector<std::pair<int, int>>{{2, 3}, {3, 2}, {3, 4}, {4, 3}}));

    EXPECT_EQ(grid->getGemW(*corner), nullptr);
    EXPECT_EQ(grid->getGemN(*corner), nullptr);
    // The second argument is a distance. The look-up goes straight to (0 + 3, 0) and is not
    // stopped by the hole at (2, 0) on the way.
    EXPECT_EQ(grid->getGemE(*corner, 3), grid->getGem(3, 0));
    EXPECT_EQ(grid->getGemS(*corner, 8), grid->getGem(0, 8));
    // Row 0 + 9 is one past the last row, so the answer is null, while 8 above still reaches the
    // bottom row.
    EXPECT_EQ(grid->getGemS(*corner, 9), nullptr);
}

TEST(Grid, AllNeighboursComeColumnByColumnFromTheLeft) {
    auto grid = sampleGrid(fullBoard());
    auto gem = grid->getGem(3, 4);
    std::vector<std::pair<int, int>> expected;
    // The outer loop runs over columns and the inner one over rows, which is the order under test.
    // The square around (3, 4) stays on the board (x 1 to 5, y 2 to 6), so isBlocked alone is
    // enough to filter it: 24 places less five in column 5 and (2, 2) leave 18.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if ((dx || dy) && !sampleGrid()->isBlocked(3 + dx, 4 + dy)) expected.emplace_back(3 + dx, 4 + dy);
    EXPECT_EQ(positions(grid->getNeighoursAll(*gem, 2)), expected);
    // Without a distance the square reaches one cell each way, diagonals included. In the corner,
    // three of the eight places are on the board.
    EXPECT_EQ(positions(grid->getNeighoursAll(*grid->getGem(0, 0))),
              (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 1}}));
}

TEST(Grid, SpecialGemsAskTheRuleBookInListOrder) {
    auto grid = sampleGrid(Value::array({gemRecord(0, 0), gemRecord(1, 0, "bomb"), gemRecord(3, 0)}));
    auto rules = std::make_shared<modeltest::PowerRules>();
    EXPECT_FALSE(grid->hasSpecialGems()) << "gems without a rule book are not special";
    // The rule book is given to each gem, not to the grid, so a gem that has none would go on
    // answering that it is not special.
    for (auto& g : grid->gems) g->setGame(rules);
    grid->gems[2]->setPower("col");
    EXPECT_TRUE(grid->hasSpecialGems());
    // The bomb is special by its type and the gem at (3, 0) by its power, while the plain gem at
    // (0, 0) is left out.
    EXPECT_EQ(positions(grid->specialGems()), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));
}

TEST(Grid, TypeCountsNeverGoBelowZero) {
    auto grid = sampleGrid();
    EXPECT_EQ(grid->nbType("red"), 0u);
    // Uncounting at zero must neither wrap the unsigned count round nor leave a debt. With a debt
    // carried over, the steps below would give -1 + 2 - 1 = 0 instead of 1.
    grid->removeType("red");
    EXPECT_EQ(grid->nbType("red"), 0u);
    grid->addType("red");
    grid->addType("red");
    grid->removeType("red");
    EXPECT_EQ(grid->nbType("red"), 1u);
    grid->removeType("red");
    grid->removeType("red");
    EXPECT_EQ(grid->nbType("red"), 0u);
}

TEST(Grid, TypeCountsAreKeyedByTheWholeTextOfAView) {
    auto grid = sampleGrid();
    const std::string_view texts = "redder";
    // This view is "red" but has no end mark of its own, as the text runs on to "redder". Code
    // that read on to the terminator would count the wrong type.
    grid->addType(texts.substr(0, 3));
    grid->addType(texts);
    grid->addType("red");
    EXPECT_EQ(grid->nbType("red"), 2u);
    EXPECT_EQ(grid->nbType(texts), 1u);
    EXPECT_EQ(grid->nbType(texts.substr(0, 4)), 0u) << "a prefix is another type";
    grid->removeType(texts.substr(0, 3));
    EXPECT_EQ(grid->nbType("red"), 1u);
    EXPECT_EQ(grid->nbType("redder"), 1u);

    // Asking after a type or uncounting one never counted anywhere numbers no new kind.
    EXPECT_EQ(grid->nbType("never-counted"), 0u);
    grid->removeType("never-counted");
    // The numbers given to kinds belong to Gem and not to one grid, so the text used here must be
    // one that nothing has counted earlier in the same run.
    EXPECT_FALSE(Gem::knownKind("never-counted"));
    grid->addType("never-counted");
    EXPECT_EQ(Gem::knownKind("never-counted"), Gem::kindOf("never-counted"));
    EXPECT_EQ(grid->nbType("never-counted"), 1u);
}

TEST(Grid, AGemIsCountedUnderItsTypeWhenAddedAndRemoved) {
    auto grid = sampleGrid();
    auto gem = std::make_shared<Gem>();
    gem->setType("teal");
    // Trace of the counts: addGem makes teal 1 and addType makes it 2; the hand-made change leaves
    // teal 1 and navy 1; removeGem then takes navy to 0. setType itself does not touch the counts,
    // so skipping the two calls around it would leave them wrong.
    grid->addGem(gem);
    grid->addType("teal");
    EXPECT_EQ(grid->nbType("teal"), 2u);
    gem->setType("navy");  // the runner uncounts and counts again around such a change
    grid->removeType("teal");
    grid->addType("navy");
    EXPECT_EQ(grid->nbType("navy"), 1u);
    grid->removeGem(gem);
    EXPECT_EQ(grid->nbType("teal"), 1u) << "the count added by hand stays";
    EXPECT_EQ(grid->nbType("navy"), 0u) << "the gem is uncounted under the type it has now";
}

// By a gem's number or by its text, the same count: a fixed kind, the placeholder, a text first
// numbered by the gem, one numbered before it, and a type changed back and forth.
TEST(Grid, AGemsTypeCountsByItsNumberAsByItsText) {
    // The gems are never added to either board. They only supply the type to count, once as text
    // and once through the gem, so addGem and removeGem play no part in the result.
    auto byText = sampleGrid(), byNumber = sampleGrid();
    const std::vector<std::string> types = {"bomb", "any", "ochre-of-a-count", "red", "bomb"};
    std::vector<std::shared_ptr<Gem>> gems;
    for (const auto& type : types) {
        gems.push_back(std::make_shared<Gem>());
        gems.back()->setType(type);
        byText->addType(gems.back()->type);
        byNumber->addTypeOf(*gems.back());
    }
    auto expectSame = [&](const char* when) {
        // "sepia-of-a-count" is asked for before any gem carries it, so a type with no count yet
        // has to agree as well.
        for (const char* type : {"bomb", "any", "ochre-of-a-count", "red", "sepia-of-a-count"})
            EXPECT_EQ(byNumber->nbType(type), byText->nbType(type)) << type << " " << when;
    };
    expectSame("after adding");
    EXPECT_EQ(byNumber->nbType("bomb"), 2u);
    for (const char* type : {"sepia-of-a-count", "any"}) {
        // The old type must be uncounted before setType, because removeTypeOf goes by the type the
        // gem has at that moment. gems[2] goes from ochre to sepia to "any", which ends with a
        // count of 2 for "any".
        byText->removeType(gems[2]->type);
        byNumber->removeTypeOf(*gems[2]);
        gems[2]->setType(type);
        byText->addType(gems[2]->type);
        byNumber->addTypeOf(*gems[2]);
        expectSame(type);
    }
    for (const auto& gem : gems) {
        byText->removeType(gem->type);
        byNumber->removeTypeOf(*gem);
    }
    // Only the board counted by number is uncounted a second time. The other already stands at 0,
    // so agreement means the extra calls stopped at 0.
    for (const auto& gem : gems) byNumber->removeTypeOf(*gem);
    expectSame("after removing twice: never below 0");
}

TEST(Grid, RemovingAStrangerFailsAndChangesNothing) {
    auto grid = sampleGrid(Value::array({gemRecord(0, 0)}));
    // The stranger has the same type as this count. If removeGem uncounted before finding out that
    // the gem is not listed, "red" would fall to 0 and the last check would catch it.
    grid->addType("red");
    auto stranger = std::make_shared<Gem>();
    stranger->setType("red");
    try {
        grid->removeGem(stranger);
        FAIL() << "no error";
    } catch (const rt::Thrown& e) {
        auto error = e.value.as<rt::Error>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, "Grid doesn't contain gem");
    }
    EXPECT_EQ(grid->gems.size(), 1u);
    EXPECT_EQ(grid->nbType("red"), 1u);
}

TEST(Grid, CountsAndIndexAgreeWithAScanAfterRandomEdits) {
    auto grid = sampleGrid(Value::array({gemRecord(0, 0), gemRecord(4, 4, "box_2"), gemRecord(8, 8, "blue")}));
    // Building a Grid does not count its first gems, so without this loop the counts would already
    // differ from the scan at step 0.
    for (const auto& g : grid->gems) grid->addType(g->type);  // as the set-up does

    // The fixed seed repeats the same edits on each run of the same build, so the step number in a
    // failure message can be replayed.
    std::mt19937 rng(20240611);
    const std::vector<std::string> kinds = {"red", "blue", "green", "bomb", "box_1"};
    // Needs n of at least 1. For 0, n - 1 would wrap round and the result could be far past the
    // end of a list.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // Mostly a free cell of the board; now and then a taken one (two gems on a cell, as between a
    // move and its gravity) or the row above the board (a generated gem).
    auto anyPlace = [&]() -> std::pair<int, int> {
        std::vector<std::pair<int, int>> free;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (grid->getCell(x, y) && !grid->getGem(x, y)) free.emplace_back(x, y);
        // One draw in ten goes above the board and one in ten onto a gem's place. When no cell is
        // free, the row above is used as well, so free is never indexed while empty.
        const std::size_t kind = pick(10);
        if (kind == 0 || free.empty()) return {static_cast<int>(pick(9)), -1};
        if (kind == 1 && !grid->gems.empty()) {
            const auto& g = grid->gems[pick(grid->gems.size())];
            return {g->gridX, g->gridY};
        }
        return free[pick(free.size())];
    };

    for (int step = 0; step < 3000; ++step) {
        std::size_t op = pick(5);
        // An empty list always leads to an addition, so the branches below can pick a gem without
        // checking.
        if (op == 0 || grid->gems.empty()) {
            auto g = std::make_shared<Gem>();
            g->setType(kinds[pick(kinds.size())]);
            std::tie(g->gridX, g->gridY) = anyPlace();
            grid->addGem(g);
        } else if (op == 1) {
            grid->removeGem(grid->gems[pick(grid->gems.size())]);
        } else if (op == 2) {
            auto& g = grid->gems[pick(grid->gems.size())];
            // The type is changed by hand here, so the count is moved by hand too. Adding and
            // removing above need no such calls, as addGem and removeGem count for themselves.
            grid->removeType(g->type);
            g->setType(kinds[pick(kinds.size())]);
            grid->addType(g->type);
        } else if (op == 3) {
            const auto [x, y] = anyPlace();
            grid->place(grid->gems[pick(grid->gems.size())], x, y);
        } else {
            // Both draws can give the same gem, so swapping a gem with itself is also part of the
            // test.
            grid->swapPlaces(grid->gems[pick(grid->gems.size())], grid->gems[pick(grid->gems.size())]);
        }

        std::map<std::string, std::uint32_t> counted;
        for (const auto& g : grid->gems) ++counted[g->type];
        // Looking up a kind that no gem has puts a 0 in the map, which is the count expected of
        // the grid.
        for (const auto& k : kinds) ASSERT_EQ(grid->nbType(k), counted[k]) << k << " at step " << step;
        const auto off = std::count_if(grid->gems.begin(), grid->gems.end(),
                                       [](const Grid::GemPtr& g) { return !Grid::inBounds(g->gridX, g->gridY); });
        ASSERT_EQ(grid->offBoard(), static_cast<std::uint32_t>(off)) << "at step " << step;

        // The range runs one row and column past each edge, so gems waiting above the board must
        // be found and the other places outside must answer null.
        for (int y = -1; y <= 9; ++y)
            for (int x = -1; x <= 9; ++x) {
                Grid::GemPtr scanned;
                for (const auto& g : grid->gems)
                    if (g->gridX == x && g->gridY == y) {
                        scanned = g;
                        // The scan stops at the first match: when gems share a place, the one
                        // earliest in the list is the right answer. The index must keep to that
                        // after each edit, also when the first gem leaves and the next one takes
                        // over.
                        break;
                    }
                ASSERT_EQ(grid->getGem(x, y), scanned) << "(" << x << ", " << y << ") at step " << step;
                ASSERT_EQ(grid->gemAt(x, y), scanned.get()) << "(" << x << ", " << y << ") at step " << step;
            }
    }
}

TEST(Grid, TheIndexFollowsMovesOfGemsOnTheBoardOnly) {
    auto grid = sampleGrid(Value::array({gemRecord(0, 0)}));
    auto gem = grid->gems[0];
    grid->place(gem, 1, 0);
    EXPECT_EQ(grid->getGem(1, 0), gem);
    EXPECT_EQ(grid->getGem(0, 0), nullptr);

    // A gem reset in place (its position written) is still filed where it was, until placed.
    gem->reset();
    EXPECT_EQ(grid->getGem(1, 0), gem);
    // The gem's own fields were rewritten by the reset, so place has to clear the cell where the
    // index filed the gem. Clearing the cell its fields name would leave a stale entry at (1, 0).
    grid->place(gem, 2, 3);
    EXPECT_EQ(grid->getGem(2, 3), gem);
    EXPECT_EQ(grid->getGem(1, 0), nullptr);

    // A generated gem above its generator is found, and filed once it moves onto the board.
    auto fresh = std::make_shared<Gem>();
    fresh->gridX = 1, fresh->gridY = -1;
    grid->addGem(fresh);
    EXPECT_EQ(grid->getGem(1, -1), fresh);
    grid->place(fresh, 1, 0);
    EXPECT_EQ(grid->getGem(1, 0), fresh);
    EXPECT_EQ(grid->getGem(1, -1), nullptr);

    // A gem taken off the board is forgotten, and placing it files nothing.
    grid->removeGem(fresh);
    EXPECT_EQ(grid->getGem(1, 0), nullptr);
    grid->place(fresh, 5, 5);
    // The null comes from the gem being unlisted and not from (5, 5) being a hole: a listed gem
    // placed on a hole is found there, as the next test shows.
    EXPECT_EQ(grid->getGem(5, 5), nullptr);
    // The position is still written to the gem itself, although no index entry goes with it.
    EXPECT_EQ(fresh->gridX, 5);
}

TEST(Grid, RemovalsKeepTheOrderOfTheListAndItsLookUps) {
    auto grid = sampleGrid(fullBoard());
    // Off the board too, and two gems on one cell, where the list decides which one a look-up finds.
    auto above = std::make_shared<Gem>();
    above->gridX = 3, above->gridY = -1;
    grid->addGem(above);
    auto second = std::make_shared<Gem>();
    second->gridX = 4, second->gridY = 4;
    grid->addGem(second);

    std::vector<Grid::GemPtr> kept;
    std::vector<Grid::GemPtr> dead;
    // The list has 70 gems, of which places 1, 4, up to 67 are taken out: 23 dead and 47 kept. The
    // two gems on (4, 4), at places 33 and 69, are both kept, so the shared cell is checked after
    // each removal.
    for (std::size_t i = 0; i < grid->gems.size(); ++i) (i % 3 == 1 ? dead : kept).push_back(grid->gems[i]);
    for (const auto& g : dead) {  // in list order, as a respawn removes them
        // Each removal moves the later gems one place down, so any list place remembered for them
        // has to move too. A stale one would make the look-ups below return a neighbour in the
        // list.
        grid->removeGem(g);
        for (int y = -1; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                Grid::GemPtr first;
                for (const auto& listed : grid->gems)
                    if (listed->gridX == x && listed->gridY == y) {
                        first = listed;
                        break;
                    }
                ASSERT_EQ(grid->getGem(x, y), first) << "(" << x << ", " << y << ")";
                ASSERT_EQ(grid->gemAt(x, y), first.get()) << "(" << x << ", " << y << ")";
            }
    }
    EXPECT_EQ(grid->gems, kept);
    for (const auto& g : dead) EXPECT_THROW(grid->removeGem(g), rt::Thrown) << "removed twice";

    // Moves after the removals find the places of the gems that moved down the list.
    grid->place(kept.back(), 5, 5);
    grid->place(kept.front(), 2, 1);
    EXPECT_EQ(grid->getGem(5, 5), kept.back());
    EXPECT_EQ(grid->getGem(2, 1), kept.front());
    grid->removeGem(kept.back());
    kept.pop_back();
    EXPECT_EQ(grid->gems, kept);
    EXPECT_EQ(grid->getGem(5, 5), nullptr);
}

TEST(Grid, AGemIsListedByOneBoardAtATime) {
    auto a = sampleGrid(Value::array({gemRecord(0, 0)}));
    auto b = sampleGrid(Value::array({gemRecord(3, 3)}));
    auto gem = a->gems[0];
    // The gem is refused by its own board as well as by the other one, so it cannot be listed
    // twice on the same board either.
    for (Grid* grid : {a.get(), b.get()}) {
        try {
            grid->addGem(gem);
            FAIL() << "no error";
        } catch (const rt::Thrown& e) {
            auto error = e.value.as<rt::Error>();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message, "Gem is already on a board");
        }
    }
    EXPECT_EQ(a->gems.size(), 1u);
    EXPECT_EQ(b->gems.size(), 1u);
    EXPECT_THROW(b->removeGem(gem), rt::Thrown);

    // The other board only moves it: its own index and the first board's stay as they were.
    b->place(gem, 3, 3);
    EXPECT_EQ(b->getGem(3, 3), b->gems[0]);
    EXPECT_EQ(a->getGem(0, 0), gem) << "still filed where the first board put it";

    a->removeGem(gem);
    b->addGem(gem);
    EXPECT_EQ(b->gems.back(), gem);
    // This pointer keeps the gem alive when its board is destroyed on the next line. Destroying
    // the board must also release the gem's listing, or addGem would refuse it.
    auto other = b->gems[0];
    b.reset();
    a->addGem(other);  // a board that is gone lists nothing
    EXPECT_EQ(a->getGem(3, 3), other);
}

TEST(Grid, RowMasksFollowTheCellsAndTheGemsFiledAlone) {
    auto grid = sampleGrid(fullBoard());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ((grid->cellRows[static_cast<std::size_t>(y)] >> x & 1) != 0, grid->getCell(x, y) != nullptr)
                << "(" << x << ", " << y << ")";
    EXPECT_TRUE(grid->hasBelts) << "(1, 3) conveys north";
    EXPECT_FALSE(Grid(*readLevel(validRecord())).hasBelts);

    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // Rows run from -1 to 8, as pick(10) gives 0 to 9, so about one draw in ten lands above the
    // board. Holes can be drawn too.
    auto anyCell = [&] { return std::pair<int, int>(static_cast<int>(pick(9)), static_cast<int>(pick(10)) - 1); };
    for (int step = 0; step < 2000; ++step) {
        const std::size_t op = pick(4);
        if (op == 0 || grid->gems.empty()) {
            auto g = std::make_shared<Gem>();
            std::tie(g->gridX, g->gridY) = anyCell();
            grid->addGem(g);
        } else if (op == 1) {
            grid->removeGem(grid->gems[pick(grid->gems.size())]);
        } else if (op == 2) {
            const auto [x, y] = anyCell();
            grid->place(grid->gems[pick(grid->gems.size())], x, y);
        } else {
            grid->swapPlaces(grid->gems[pick(grid->gems.size())], grid->gems[pick(grid->gems.size())]);
        }
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const auto there = std::count_if(grid->gems.begin(), grid->gems.end(), [&](const Grid::GemPtr& g) {
                    return g->gridX == x && g->gridY == y;
                });
                // The bit means exactly one gem. It must go off when a second gem arrives and come
                // back when one of the two leaves, so a plain set on arrival and clear on
                // departure would not do.
                ASSERT_EQ((grid->loneRow(y) >> x & 1) != 0, there == 1)
                    << "(" << x << ", " << y << ") at step " << step;
            }
    }
}

TEST(Grid, RemovingGemsInOnePassLeavesTheBoardAsRemovingThemOneByOne) {
    // Holes, a gem above the board and two gems on one cell among the gems taken out.
    auto one = sampleGrid(fullBoard()), all = sampleGrid(fullBoard());
    for (auto* grid : {one.get(), all.get()}) {
        for (const auto& g : grid->gems) grid->addType(g->type);
        for (const auto& [type, x, y] : {std::tuple{"blue", 3, -1}, std::tuple{"green", 4, 4}}) {
            auto gem = std::make_shared<Gem>();
            gem->setType(type);
            gem->gridX = x, gem->gridY = y;
            grid->addGem(gem);
        }
        // Gem 10 stands at (4, 1) and changes places with the blue gem at (3, -1). Its list place
        // stays 10, so the first batch below, which takes 1, 4, 7, 10 and so on, includes a gem
        // that is off the board.
        grid->swapPlaces(grid->gems[10], grid->gems[grid->gems.size() - 2]);  // above the board, early in the list
    }
    auto every = [](const Grid& grid, std::size_t from) {
        Grid::GemList out;
        // The gems are copied out before any is removed, since the removals shift the list being
        // indexed. The copy is in list order and has no repeats, as removeGems requires.
        for (std::size_t i = from; i < grid.gems.size(); i += 3) out.push_back(grid.gems[i]);
        return out;
    };
    auto placeInList = [](const Grid& grid, const Grid::GemPtr& gem) {
        // The two boards hold different gem objects, so pointers cannot be compared between them.
        // The place in the list can, with -1 for no gem.
        return gem ? std::find(grid.gems.begin(), grid.gems.end(), gem) - grid.gems.begin() : -1;
    };
    auto expectSame = [&](const char* when) {
        ASSERT_EQ(positions(one->gems), positions(all->gems)) << when;
        EXPECT_EQ(one->offBoard(), all->offBoard()) << when;
        for (const char* type : {"red", "blue", "green"}) EXPECT_EQ(one->nbType(type), all->nbType(type)) << when;
        for (int y = -1; y < 9; ++y) {
            if (y >= 0) {
                EXPECT_EQ(one->loneRow(y), all->loneRow(y)) << when;
            }
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(placeInList(*one, one->getGem(x, y)), placeInList(*all, all->getGem(x, y)))
                    << "(" << x << ", " << y << ") " << when;
        }
    };
    // The first round leaves the gem at the head of the list and the second takes it. By then the
    // two gems on (4, 4) have come to places 21 and 45, so the second batch removes both.
    for (const std::size_t from : {1u, 0u}) {
        for (const auto& g : every(*one, from)) one->removeGem(g);
        all->removeGems(every(*all, from));
        expectSame("after the removals");
        // A move and a single removal after each batch check that the list places stored by
        // removeGems can be built on, and not only that the look-ups agree.
        one->place(one->gems.back(), 4, 4);
        all->place(all->gems.back(), 4, 4);
        one->removeGem(one->gems[1]);
        all->removeGem(all->gems[1]);
        expectSame("after a move and a removal");
    }

    auto stranger = std::make_shared<Gem>();
    const auto before = all->gems;
    // Three batches are refused: one with an unlisted gem after a listed one, one out of list
    // order and one with a repeat. Since the list stays whole even though each batch begins with a
    // listed gem, the batch must be checked before anything is taken out.
    for (const auto& batch : {Grid::GemList{all->gems[0], stranger}, Grid::GemList{all->gems[2], all->gems[1]},
                              Grid::GemList{all->gems[1], all->gems[1]}}) {
        EXPECT_THROW(all->removeGems(batch), rt::Thrown);
        EXPECT_EQ(all->gems, before) << "nothing was removed";
    }
}

// The rows of filled cells follow every add, removal (one or several at once), move and swap, as
// the placings count grows with each; the generators' rows are the cells'.
TEST(Grid, FilledRowsAndPlacingsFollowEveryChangeOfTheGems) {
    auto grid = sampleGrid(fullBoard());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const auto cell = grid->getCell(x, y);
            EXPECT_EQ((grid->generatorRows[static_cast<std::size_t>(y)] >> x & 1) != 0,
                      cell && cell->generator != GridCell::GENERATOR_NONE)
                << "(" << x << ", " << y << ")";
        }

    std::mt19937 rng(11);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    auto anyCell = [&] { return std::pair<int, int>(static_cast<int>(pick(9)), static_cast<int>(pick(10)) - 1); };
    for (int step = 0; step < 2000; ++step) {
        const auto before = grid->placings();
        const std::size_t op = pick(8);
        if (op <= 2 || grid->gems.size() < 2) {
            auto g = std::make_shared<Gem>();
            std::tie(g->gridX, g->gridY) = anyCell();
            grid->addGem(g);
        } else if (op == 3) {
            grid->removeGem(grid->gems[pick(grid->gems.size())]);
        } else if (op == 4) {
            Grid::GemList some;
            // The strides are 9 to 17, so the batch rises through the list without repeats, which
            // removeGems insists on.
            for (std::size_t i = pick(9); i < grid->gems.size(); i += 9 + pick(9)) some.push_back(grid->gems[i]);
            // A short list can give an empty batch. One gem is then taken so that the step is a
            // real edit, as the placings count is expected to grow below.
            if (some.empty()) some.push_back(grid->gems.back());
            grid->removeGems(some);
        } else if (op <= 6) {
            const auto [x, y] = anyCell();
            grid->place(grid->gems[pick(grid->gems.size())], x, y);
        } else {
            grid->swapPlaces(grid->gems[pick(grid->gems.size())], grid->gems[pick(grid->gems.size())]);
        }
        // Growth is expected even from a move to the cell the gem is already on or a swap of a gem
        // with itself, so an unchanged count means that no edit was made.
        ASSERT_GT(grid->placings(), before) << "at step " << step;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool there = std::any_of(grid->gems.begin(), grid->gems.end(), [&](const Grid::GemPtr& g) {
                    return g->gridX == x && g->gridY == y;
                });
                // The bit is set for one gem or more, unlike that of loneRow, so it must survive
                // when one of two gems on a cell leaves.
                ASSERT_EQ((grid->filledRow(y) >> x & 1) != 0, there) << "(" << x << ", " << y << ") at step " << step;
            }
    }
}

namespace {

// The two boards list the same positions and file them alike: the rows and each cell's entry.
void sameIndex(const Grid& one, const Grid& other, int step) {
    ASSERT_EQ(positions(one.gems), positions(other.gems)) << "at step " << step;
    ASSERT_EQ(one.offBoard(), other.offBoard()) << "at step " << step;
    for (int cy = 0; cy < 9; ++cy) {
        ASSERT_EQ(one.loneRow(cy), other.loneRow(cy)) << "row " << cy << " at step " << step;
        ASSERT_EQ(one.filledRow(cy), other.filledRow(cy)) << "row " << cy << " at step " << step;
        for (int cx = 0; cx < 9; ++cx) {
            // gemRef refers to the entry inside the gem list, so its address less the start of the
            // list is the gem's place. The null test comes first because an empty answer is no
            // entry of the list, and subtracting its address would mean nothing.
            const auto& a = one.gemRef(cx, cy);
            const auto& b = other.gemRef(cx, cy);
            ASSERT_EQ(a ? &a - one.gems.data() : -1, b ? &b - other.gems.data() : -1)
                << "(" << cx << ", " << cy << ") at step " << step;
        }
    }
}

}  // namespace

// The falling move leaves the board as place does, whether it takes its quick way (the only gem of a
// cell to an empty cell) or not: onto a filled cell, off the board, from off the board or from a
// cell two gems share.
TEST(Grid, AFallingMoveLeavesTheBoardAsAPlacingDoes) {
    auto one = sampleGrid(fullBoard()), other = sampleGrid(fullBoard());
    for (auto* grid : {one.get(), other.get()}) {
        // Each removal shifts the list, so 5 * i picks the gem that first stood at 6 * i: 0, 6,
        // 12, up to 66. Both boards lose the same twelve gems, which leaves empty cells for the
        // quick way to use.
        for (int i = 0; i < 12; ++i) grid->removeGem(grid->gems[static_cast<std::size_t>(5 * i)]);
        auto above = std::make_shared<Gem>();
        above->gridX = 3, above->gridY = -1;
        grid->addGem(above);
    }
    std::mt19937 rng(5);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (int step = 0; step < 3000; ++step) {
        // The same list place is used on both boards, which works because moves do not change the
        // order of the list and the boards started alike.
        const std::size_t which = pick(one->gems.size());
        const int x = static_cast<int>(pick(9)), y = static_cast<int>(pick(10)) - 1;
        const auto before = one->placings();
        one->placeFalling(*one->gems[which], x, y);
        other->place(other->gems[which], x, y);
        ASSERT_GT(one->placings(), before) << "at step " << step;
        sameIndex(*one, *other, step);
        // A failed ASSERT inside sameIndex leaves only that function, so the test has to stop
        // itself here or it would report each later step too.
        if (HasFatalFailure()) return;
    }
}

// A gem filed alone that moves one row down into an empty cell leaves the board as a placing
// does: the rows, the list's places and the cells taken as refiled.
TEST(Grid, AMoveOneRowDownLeavesTheBoardAsAPlacingDoes) {
    auto one = sampleGrid(fullBoard()), other = sampleGrid(fullBoard());
    // The reader is known by the address of this variable and its value does not matter. The same
    // address can be used on both boards, since each keeps its own record of refiled cells.
    const int reader = 0;
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // Moves keep the number of gems, so the loop ends through the removals below, which come about
    // once in eight steps or when no gem can move.
    for (int step = 0; one->gems.size() > 10; ++step) {
        std::vector<std::size_t> movable;
        for (std::size_t i = 0; i < one->gems.size(); ++i) {
            const Gem& g = *one->gems[i];
            // These are the conditions placeDown relies on: a row below, a gem alone on its cell
            // and no gem under it. A hole counts as empty, so a gem at (7, 6) may move to (7, 7).
            if (g.gridY < Grid::CELLS - 1 && (one->loneRow(g.gridY) >> g.gridX & 1) && !one->gemAt(g.gridX, g.gridY + 1))
                movable.push_back(i);
        }
        if (movable.empty() || pick(8) == 0) {
            // Room to fall into, from any place of the list.
            const std::size_t gone = pick(one->gems.size());
            one->removeGem(one->gems[gone]);
            other->removeGem(other->gems[gone]);
            // The refiled cells are not taken here, so those of the removal add up and are
            // compared after the next move.
            continue;
        }
        const std::size_t which = movable[pick(movable.size())];
        const int x = one->gems[which]->gridX, y = one->gems[which]->gridY + 1;
        const auto before = one->placings();
        one->placeDown(*one->gems[which], x, y);
        other->place(other->gems[which], x, y);
        ASSERT_GT(one->placings(), before) << "at step " << step;
        ASSERT_EQ(one->takeRefiled(&reader), other->takeRefiled(&reader)) << "at step " << step;
        sameIndex(*one, *other, step);
        if (HasFatalFailure()) return;
        // placeIn must still give each gem its true list place, for the gems that shifted in
        // earlier removals as well as for the one just moved.
        for (std::size_t i = 0; i < one->gems.size(); ++i)
            ASSERT_EQ(one->placeIn(*one->gems[i]), i) << "at step " << step;
    }
}

// The refiled rows name every cell whose filed gems (which, and in what order of the list) an edit
// changed, and no cell but those the edit's gems stood on or came to; a reader gets them once, and
// every cell the first time and after another reader took them.
TEST(Grid, TheRefiledRowsNameTheCellsEachEditChangedForTheReaderThatTakesThem) {
    auto grid = sampleGrid(fullBoard());
    const int reader = 0, other = 0;
    using Rows = std::array<std::uint16_t, Grid::CELLS>;
    Rows every;
    // Nine set bits, one for each column; holes are named along with the real cells.
    every.fill(0x1FF);
    // This first take must come before the loop. It names the whole board, which would break the
    // check below that only cells touched by the edit are named.
    EXPECT_EQ(grid->takeRefiled(&reader), every) << "the first time";
    EXPECT_EQ(grid->takeRefiled(&reader), Rows{}) << "nothing changed since";

    // By cell, the gems standing there in the order of the list.
    const auto filings = [&] {
        // The whole list of gems on a cell is kept, not just the first. A second gem arriving on a
        // cell leaves the look-up as it was but still counts as a change.
        std::map<int, std::vector<const Gem*>> out;
        for (const auto& g : grid->gems)
            if (Grid::inBounds(g->gridX, g->gridY)) out[at(g->gridX, g->gridY)].push_back(g.get());
        return out;
    };
    std::mt19937 rng(17);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    auto anyCell = [&] { return std::pair<int, int>(static_cast<int>(pick(9)), static_cast<int>(pick(10)) - 1); };
    for (int step = 0; step < 2000; ++step) {
        const auto before = filings();
        // The gems the edit moves, adds or removes: their cells before and after it may be named.
        Grid::GemList moved;
        std::set<int> allowed;
        const auto note = [&](const Grid::GemList& gems) {
            for (const auto& g : gems)
                if (Grid::inBounds(g->gridX, g->gridY)) allowed.insert(at(g->gridX, g->gridY));
        };
        const std::size_t op = pick(9);
        if (op <= 1 || grid->gems.size() < 2) {
            auto g = std::make_shared<Gem>();
            std::tie(g->gridX, g->gridY) = anyCell();
            grid->addGem(g);
            // A new gem stood nowhere before, so its cell is noted once, after the addition. A
            // removed gem is noted before it goes, and a moved one both before and after.
            note({g});
        } else if (op == 2) {
            moved = {grid->gems[pick(grid->gems.size())]};
            note(moved);
            grid->removeGem(moved[0]);
        } else if (op == 3) {
            for (std::size_t i = pick(9); i < grid->gems.size(); i += 9 + pick(9)) moved.push_back(grid->gems[i]);
            if (moved.empty()) moved.push_back(grid->gems.back());
            note(moved);
            grid->removeGems(moved);
        } else {
            // The pointers are copied out of the list, and the cells are noted before the edit
            // because the move overwrites the gems' positions. moved[1] takes part only in a swap.
            moved = {grid->gems[pick(grid->gems.size())], grid->gems[pick(grid->gems.size())]};
            note(moved);
            const auto [x, y] = anyCell();
            if (op <= 5)
                grid->place(moved[0], x, y);
            else if (op <= 7)
                grid->placeFalling(*moved[0], x, y);
            else
                grid->swapPlaces(moved[0], moved[1]);
            note(moved);
        }
        const auto after = filings();
        const Rows rows = grid->takeRefiled(&reader);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool named = (rows[static_cast<std::size_t>(y)] >> x & 1) != 0;
                const auto was = before.find(at(x, y)), is = after.find(at(x, y));
                const bool changed = (was == before.end() ? std::vector<const Gem*>{} : was->second) !=
                                     (is == after.end() ? std::vector<const Gem*>{} : is->second);
                // The check goes one way: a changed cell must be named, while a named cell may be
                // unchanged, for instance when a gem is placed where it already stands. The next
                // check limits such extra cells to those of the gems involved.
                if (changed) {
                    ASSERT_TRUE(named) << "(" << x << ", " << y << ") at step " << step << ", edit " << op;
                }
                if (named) {
                    ASSERT_EQ(allowed.count(at(x, y)), 1u) << "(" << x << ", " << y << ") at step " << step;
                }
            }
        if (step % 100 == 99) {
            // The board remembers only the last reader, so a change of reader gives the whole
            // board each time. The second take also makes the first reader current again; without
            // it the next step would get every cell and fail.
            EXPECT_EQ(grid->takeRefiled(&other), every) << "another reader, at step " << step;
            EXPECT_EQ(grid->takeRefiled(&reader), every) << "after another reader, at step " << step;
        }
    }
}
