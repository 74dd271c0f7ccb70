// Long random runs on boards with generators, holes, belts and portals: after every gravity step
// the board keeps its invariants, and dead gems leave in the order of the board's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <set>

#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/GridCell.h"

namespace {

using namespace headless;
using tesselgrove::Gem;

// One board to soak: the name becomes the test's suffix, and portals may be left empty.
struct SoakCase {
    const char* name;
    std::vector<std::string> cells;
    std::vector<Portal> portals;
};

class SoakTest : public RunnerFixture, public ::testing::WithParamInterface<SoakCase> {
protected:
    // Walks the gem list once and checks it against the grid's other views: the cells, the lookup
    // by position and the counts by type. An ASSERT that fails leaves only this method, so the run
    // that called it goes on.
    void checkBoard(const char* when) {
        std::set<std::pair<int, int>> taken;
        std::map<std::string, std::uint32_t> kinds;
        for (const auto& g : grid().gems) {
            ASSERT_TRUE(tesselgrove::Grid::inBounds(g->gridX, g->gridY)) << when << " " << SignalRecorder::describe(*g);
            ASSERT_TRUE(grid().getCell(g->gridX, g->gridY)) << when << " on a hole: " << SignalRecorder::describe(*g);
            ASSERT_TRUE(taken.emplace(g->gridX, g->gridY).second) << when << " two gems on one cell: "
                                                                  << SignalRecorder::describe(*g);
            ASSERT_FALSE(g->dead()) << when << " dead gem left: " << SignalRecorder::describe(*g);
            ASSERT_EQ(grid().gemAt(g->gridX, g->gridY), g.get()) << when << " filed elsewhere: "
                                                                 << SignalRecorder::describe(*g);
            ++kinds[g->type];
            seen.insert(g->type);
        }
        // seen keeps the types of earlier steps, so a type that has vanished is still checked:
        // kinds[kind] then inserts 0, and a count that was not lowered shows up.
        for (const auto& kind : seen) ASSERT_EQ(grid().nbType(kind), kinds[kind]) << when << " count of " << kind;
    }

    // The slides towards + that would make a line, in random order.
    std::vector<std::tuple<int, int, std::uint32_t>> slidesThatMatch(std::mt19937& pick) {
        std::vector<std::tuple<int, int, std::uint32_t>> out;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                for (std::uint32_t axis : {0u, 1u}) {
                    auto a = grid().getGem(x, y);
                    // For x = 8 on axis 0 the partner would be in column 9, so the null test below
                    // also covers the board's edge.
                    auto b = grid().getGem(x + (axis == 0), y + (axis == 1));
                    if (!a || !b || a->isLocked() || b->isLocked()) continue;
                    // Tries the slide on the real board: swap, reset, search, then swap back and
                    // reset again. Without the second half the next pair would be tried on a
                    // changed board.
                    grid().swapPlaces(a, b);
                    grunner().resetGrid();
                    const bool match = grunner().findTriggeredGems() > 0;
                    grid().swapPlaces(a, b);
                    grunner().resetGrid();
                    if (match) out.emplace_back(x, y, axis);
                }
        std::shuffle(out.begin(), out.end(), pick);
        return out;
    }

    std::set<std::string> seen;
    std::uint32_t dropSteps = 0;
};

TEST_P(SoakTest, BoardInvariantsHoldAfterEveryStep) {
    const SoakCase& c = GetParam();
    for (std::uint32_t seed : {1u, 2u}) {
        TestBoard board{std::vector<std::string>(9, std::string(9, '?'))};
        board.cells = c.cells;
        board.portals = c.portals;
        build(board, seed);
        checkBoard("set-up");

        // The list order before each respawn (the last kill pass leaves the list as it is), and
        // the index of the last gem removed in the current respawn.
        std::vector<const Gem*> order;
        std::ptrdiff_t lastRemoved = -1;
        // order holds bare pointers that are compared and never followed. lastRemoved goes back to
        // -1 so that index 0 can be the first removal.
        grid().signalKillComplete.add([&](const auto&, const auto&, double, double) {
            order.clear();
            for (const auto& g : grid().gems) order.push_back(g.get());
            lastRemoved = -1;
        });
        // Each removal must lie further down the list than the one before: indices 2, 5, 7 pass,
        // while 5 then 2 fails. An equal index fails as well, so a gem reported twice in a row is
        // caught.
        grid().signalGemRemoved.add([&](const std::shared_ptr<Gem>& gem) {
            auto it = std::find(order.begin(), order.end(), gem.get());
            ASSERT_NE(it, order.end());
            EXPECT_GT(it - order.begin(), lastRemoved) << "removal out of list order";
            lastRemoved = it - order.begin();
        });
        grid().signalDropComplete.add([&](double) {
            ++dropSteps;
            checkBoard("drop step");
        });
        grid().signalAllDropsComplete.add([&](double) { checkBoard("last drop step"); });

        std::mt19937 pick(seed);
        play();
        for (int move = 0; move < 150; ++move) {
            ASSERT_TRUE(runner->hasTurn()) << "move " << move << pictureText(grid());
            bool played = false;
            for (const auto& [x, y, axis] : slidesThatMatch(pick)) {
                if ((played = runner->slide(x, y, axis, 1))) break;
            }
            // Used when no listed slide was taken: up to 400 random slides, in both directions,
            // where the list looks towards + alone.
            for (int tries = 0; tries < 400 && !played; ++tries) {
                std::uniform_int_distribution<int> cell(0, 8), axis(0, 1), sign(0, 1);
                played = runner->slide(cell(pick), cell(pick), static_cast<std::uint32_t>(axis(pick)),
                                       sign(pick) ? 1.0 : -1.0);
            }
            ASSERT_TRUE(played) << pictureText(grid());
            settle();
            checkBoard("turn");
        }
        EXPECT_GT(game->movesPlayed, 0u);
        recorder.reset();
        runner.reset();
    }
    // The count runs over both seeds. Two runs of 150 moves make 300 moves, so passing takes more
    // than one drop step per move on average.
    EXPECT_GT(dropSteps, 300u) << "the runs should be long";
}

// Works on a copy of the rows and changes just the '.' cells of row 0, so any other character put
// there stays. There must be at least one row.
std::vector<std::string> withTopGenerators(std::vector<std::string> rows) {
    for (auto& c : rows[0])
        if (c == '.') c = 'G';
    return rows;
}

// The last portal shows the order of a Portal's numbers: target column and row, then source column
// and row. The belt at columns 2 to 4 of row 7 ends at (5,7), which leads to (8,8). In the same
// way {0, 5, 0, 3} leads from (0,3) past the hole at (0,4) to (0,5).
INSTANTIATE_TEST_SUITE_P(
    Boards, SoakTest,
    ::testing::Values(
        SoakCase{"Holes",
                 withTopGenerators({".........", ".#.....#.", ".#.###.#.", ".........", "....#....", "##.....##",
                                    ".........", "...#.#...", "........."}),
                 {}},
        SoakCase{"Belts",
                 withTopGenerators({".........", ".........", ".........", ".<<<<>>>.", ".........", "........^",
                                    "....N...^", "........^", "<<<......"}),
                 {}},
        // A band of holes crossed by portals, and a portal whose source is a belt's end.
        SoakCase{"Portals",
                 withTopGenerators({".........", ".........", ".........", ".........", "###...###", ".........",
                                    ".........", "..>>>....", "........."}),
                 {{0, 5, 0, 3}, {1, 5, 1, 3}, {2, 5, 2, 3}, {6, 5, 6, 3}, {7, 5, 7, 3}, {8, 5, 8, 3},
                  {8, 8, 5, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
