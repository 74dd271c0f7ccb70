// The list of possible moves handed back with the turn, and the reshuffle of a board without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "tesselgrove/hazards/LevelFixture.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/ModelFixtures.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace {

using namespace headless;
using tesselgrove::CGridRunner;

// "S a b" for a special move, "L a b c" for a line, joined by " | ".
std::string describe(tesselgrove::PotentialMoves moves) {
    std::string out;
    for (const auto& m : moves) {
        if (!out.empty()) out += " | ";
        out += m.isSpecial ? 'S' : 'L';
        for (const tesselgrove::Gem* gem : m.gems()) out.append(1, ' ').append(SignalRecorder::describe(*gem));
    }
    return out;
}

// ---- The search -----------------------------------------------------------------------------------

struct BoardCase {
    const char* name;
    std::vector<Put> puts;
    const char* moves;
};

// The background without the move of its top left corner, with characters put at cells.
std::vector<std::string> withoutMove(const std::vector<Put>& puts) {
    std::vector<Put> all = {{0, 0, 'b'}, {1, 0, 'g'}, {2, 1, 'b'}};
    all.insert(all.end(), puts.begin(), puts.end());
    return backgroundWith(all);
}

class MoveListTest : public RunnerFixture, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(MoveListTest, ListsSpecialsFirstThenLinesOfThree) {
    build({withoutMove(GetParam().puts)});
    EXPECT_EQ(describe(grunner().getPotentialMoves()), GetParam().moves) << pictureText(grid());
}

// A board without a line at the start of play is handed back with the moves of the match search's
// reading of it (the marks read then); a board without a line move is reshuffled instead.
TEST_P(MoveListTest, TheFirstHandBackListsTheSameMoves) {
    if (std::string_view(GetParam().moves).find('L') == std::string_view::npos)
        GTEST_SKIP() << "reshuffled at the hand-back";
    build({withoutMove(GetParam().puts)});
    play();
    ASSERT_TRUE(runner->hasTurn());
    EXPECT_EQ(describe(runner->potentialMoves()), GetParam().moves) << pictureText(grid());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MoveListTest,
    ::testing::Values(
        BoardCase{"NoMove", {}, ""}, BoardCase{"TwoOnOneSide", {{1, 0, 'b'}}, "L blue@2,1 blue@1,0 blue@0,0"},
        // The east gem would leave red at right angles: the gem below brings the line.
        BoardCase{"OneOnEachSide", {{1, 0, 'r'}, {3, 0, 'r'}, {2, 1, 'r'}}, "L red@2,1 red@3,0 red@1,0"},
        // One above, one below and two in the row: the gems above and below only make the row.
        BoardCase{"CornerAndRow",
                  {{4, 4, 'r'}, {3, 3, 'r'}, {2, 3, 'r'}, {4, 2, 'r'}},
                  "L red@4,2 red@3,3 red@2,3"},
        // Wrapped gems match but cannot be swapped in.
        BoardCase{
            "LockedGemsInTheLine", {{0, 0, 'w'}, {1, 0, 'w'}, {2, 1, 'r'}}, "L red@2,1 red@1,0 red@0,0"},
        BoardCase{"OnlyMoverLocked", {{0, 0, 'r'}, {1, 0, 'r'}, {2, 1, 'w'}}, ""},
        // The one swap makes a two-by-two square and no line.
        BoardCase{"SquareOnly", {{3, 3, 'r'}, {4, 3, 'w'}, {3, 4, 'r'}, {5, 4, 'r'}, {5, 3, 'x'}}, ""},
        // A pair of specials is listed from both sides, the last found first.
        BoardCase{"TwoSpecials",
                  {{4, 4, '|'}, {5, 4, '-'}},
                  "S red+row@5,4 red+col@4,4 | S red+col@4,4 red+row@5,4"},
        BoardCase{
            "BombBesidePlainGems",
            {{4, 4, '*'}},
            "S yellow@4,5 bomb@4,4 | S green@5,4 bomb@4,4 | S bomb@4,4 purple@3,4 | S bomb@4,4 yellow@4,5 | "
            "S bomb@4,4 green@5,4 | S bomb@4,4 yellow@4,3 | S purple@3,4 bomb@4,4 | S yellow@4,3 bomb@4,4"},
        // A box and a wrapped gem are locked, a plate cannot be matched, a hole holds nothing.
        BoardCase{"BombAmongLockedAndUnmatchable",
                  {{4, 4, '*'}, {4, 3, 'x'}, {5, 4, 'P'}, {4, 5, 'w'}, {3, 4, '#'}},
                  ""},
        BoardCase{"SpecialsBeforeLines",
                  {{1, 0, 'b'}, {4, 4, '|'}, {5, 4, '-'}},
                  "S red+row@5,4 red+col@4,4 | S red+col@4,4 red+row@5,4 | L blue@2,1 blue@1,0 blue@0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list kept stays as it was through later searches, whatever the board became: its moves are
// not those of the runner's own list.
class MoveListsTest : public RunnerFixture {};

TEST_F(MoveListsTest, AKeptListKeepsItsMovesThroughLaterSearches) {
    build({withoutMove({{4, 4, '|'}, {5, 4, '-'}})});
    const auto first = grunner().getPotentialMoves();
    const std::string firstText = describe(first);
    ASSERT_EQ(firstText, "S red+row@5,4 red+col@4,4 | S red+col@4,4 red+row@5,4");

    grid().getGem(1, 0)->setType("blue");  // the line of the corner appears
    for (int search = 0; search < 3; ++search) {
        EXPECT_EQ(describe(grunner().searchPotentialMoves()), firstText + " | L blue@2,1 blue@1,0 blue@0,0");
        const auto later = grunner().getPotentialMoves();
        EXPECT_EQ(describe(later), firstText + " | L blue@2,1 blue@1,0 blue@0,0");
    }
    EXPECT_EQ(describe(first), firstText);

    grid().getGem(1, 0)->setType("green");
    EXPECT_EQ(describe(grunner().getPotentialMoves()), firstText);
}

// The hand-back takes the board as the match search before it read it; a later search reads it again.
TEST_F(MoveListsTest, ASearchAfterTheHandBackFollowsTheBoard) {
    build({withoutMove({{1, 0, 'b'}})});
    play();
    ASSERT_EQ(describe(runner->potentialMoves()), "L blue@2,1 blue@1,0 blue@0,0");
    grid().getGem(1, 0)->setType("green");
    EXPECT_EQ(describe(grunner().getPotentialMoves()), "");
    grid().getGem(1, 0)->setType("blue");
    grid().getGem(2, 1)->wrappers = 1;
    EXPECT_EQ(describe(grunner().getPotentialMoves()), "");
}

// A list kept by a search after the hand-back is its own: the hand-back's list stays as it was.
TEST_F(MoveListsTest, AListKeptAfterTheHandBackLeavesTheHandedBackListAsItWas) {
    build({withoutMove({{1, 0, 'b'}})});
    play();
    const std::string line = "L blue@2,1 blue@1,0 blue@0,0";
    ASSERT_EQ(describe(runner->potentialMoves()), line);
    grid().getGem(4, 4)->setPower("col");
    grid().getGem(5, 4)->setPower("row");
    EXPECT_EQ(describe(grunner().getPotentialMoves()),
              "S green+row@5,4 blue+col@4,4 | S blue+col@4,4 green+row@5,4 | " + line);
    EXPECT_EQ(describe(runner->potentialMoves()), line);
}

// The cells a line can start from are worked out for whole rows at once; these boards reach the
// edges of that: a run into the margin above the board, and more kinds than it follows by row.
TEST_F(MoveListsTest, ALineThroughAGemAboveTheBoardIsListedWhileItStandsThere) {
    build({withoutMove({{4, 0, 'r'}, {3, 1, 'r'}})});
    ASSERT_EQ(describe(grunner().getPotentialMoves()), "");
    auto above = std::make_shared<tesselgrove::Gem>();
    above->setType("red");
    above->setGame(game);
    above->gridX = 4;
    above->gridY = -1;
    grid().addGem(above);
    EXPECT_EQ(describe(grunner().getPotentialMoves()), "L red@3,1 red@4,0 red@4,-1");
    grid().removeGem(above);
    EXPECT_EQ(describe(grunner().getPotentialMoves()), "");
}

TEST_F(MoveListsTest, AMoveOfAKindMetAfterManyOthersIsListed) {
    build({background()});
    const std::string corner = describe(grunner().getPotentialMoves());
    ASSERT_FALSE(corner.empty());
    for (std::int32_t y = 3; y <= 4; ++y)
        for (std::int32_t x = 0; x < 9; ++x) grid().getGem(x, y)->setType("kind-" + std::to_string(9 * y + x));
    for (const auto& [x, y] : {std::pair{0, 8}, std::pair{1, 8}, std::pair{2, 7}}) grid().getGem(x, y)->setType("late");
    EXPECT_EQ(describe(grunner().getPotentialMoves()), corner + " | L late@2,7 late@1,8 late@0,8");
}

// ---- Gems of another rule book ---------------------------------------------------------------------

// Both searches read the game's gems inline; a gem of another rule book (or of none) is answered by
// its own, as it would answer the gem's own questions.
struct OwnRulesCase {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> cells;  // the gems given the rule book
    std::map<std::string, bool> answers;                        // none: the gems have no rule book
    const char* moves;
};

class OwnRulesTest : public RunnerFixture, public ::testing::WithParamInterface<OwnRulesCase> {};

TEST_P(OwnRulesTest, TheSearchForMovesAsksAGemsOwnRuleBook) {
    build({withoutMove({{1, 0, 'b'}})});
    ASSERT_EQ(describe(grunner().getPotentialMoves()), "L blue@2,1 blue@1,0 blue@0,0");
    auto rules = std::make_shared<modeltest::ScriptedRules>();
    rules->answers = GetParam().answers;
    for (const auto& [x, y] : GetParam().cells)
        grid().getGem(x, y)->setGame(GetParam().answers.empty() ? nullptr : rules);
    EXPECT_EQ(describe(grunner().getPotentialMoves()), GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Gems, OwnRulesTest,
    ::testing::Values(OwnRulesCase{"WithoutRuleBook", {{1, 0}}, {}, ""},
                      OwnRulesCase{"NotChainable", {{1, 0}}, {{"isChainableGem", false}}, ""},
                      OwnRulesCase{"Chainable", {{1, 0}}, {{"isChainableGem", true}}, "L blue@2,1 blue@1,0 blue@0,0"},
                      OwnRulesCase{"LockedMover", {{2, 1}}, {{"isChainableGem", true}, {"isLockedGem", true}}, ""},
                      // Specials only by their own rule book, on a board where the game sees none.
                      OwnRulesCase{"Specials",
                                   {{4, 4}, {5, 4}},
                                   {{"isSpecialGem", true}},
                                   "S green@5,4 blue@4,4 | S blue@4,4 green@5,4 | L blue@2,1 blue@1,0 blue@0,0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A gem given the game through another owner is the game's while that owner holds it, and has no
// rule book once it let go.
TEST_F(MoveListsTest, AGemOfTheGameHeldByAnotherOwnerHasNoRuleBookOnceItLetGo) {
    build({withoutMove({{1, 0, 'b'}})});
    const std::string line = "L blue@2,1 blue@1,0 blue@0,0";
    auto other = std::shared_ptr<tesselgrove::GemRules>(game.get(), [](tesselgrove::GemRules*) {});
    grid().getGem(1, 0)->setGame(other);
    EXPECT_EQ(describe(grunner().getPotentialMoves()), line);
    other.reset();
    EXPECT_EQ(describe(grunner().getPotentialMoves()), "");
    grunner().resetGrid();
    grid().getGem(2, 0)->setType("blue");
    grunner().findTriggeredGems();
    EXPECT_FALSE(grid().getGem(0, 0)->triggered()) << "the middle gem is no step of the row";
    EXPECT_FALSE(grid().getGem(2, 0)->triggered());
}

class MatchTableTest : public RunnerFixture {};

TEST_F(MatchTableTest, TheMatchSearchAsksAGemsOwnRuleBook) {
    build({background()});
    const auto row = [this] {
        std::string out;
        for (std::int32_t x = 3; x <= 5; ++x) out += grid().getGem(x, 4)->triggered() ? 'x' : '.';
        return out;
    };
    for (std::int32_t x = 3; x <= 5; ++x) grid().getGem(x, 4)->setType("red");
    EXPECT_EQ(grunner().findTriggeredGems(), 3u);
    EXPECT_EQ(row(), "xxx");
    for (const bool chainable : {false, true}) {
        grunner().resetGrid();
        auto rules = std::make_shared<modeltest::ScriptedRules>();
        rules->answers["isChainableGem"] = chainable;
        grid().getGem(4, 4)->setGame(rules);
        grunner().findTriggeredGems();
        // Unchained by its own rule book, the middle gem is no step of the others' lines.
        EXPECT_EQ(row(), chainable ? "xxx" : ".x.") << "chainable " << chainable;
    }
}

// A search after another sees every change between them, however few places it touched: a kind or
// a rule book given to a gem that stays, a gem moved in, one taken off and another put in its place.
TEST_F(MatchTableTest, ASearchSeesWhatChangedSinceTheLastOne) {
    using GemPtr = std::shared_ptr<tesselgrove::Gem>;
    struct Case {
        const char* name;
        std::function<void(tesselgrove::Grid&)> before, change;
        std::uint32_t first, then;
    };
    const auto nothing = [](tesselgrove::Grid&) {};
    const auto redAt5 = [](tesselgrove::Grid& grid) { grid.getGem(5, 4)->setType("red"); };
    const std::vector<Case> cases = {
        {"KindOfAGemThatStays", nothing, redAt5, 0, 3},
        {"KindTakenFromAGemThatStays", redAt5, [](tesselgrove::Grid& grid) { grid.getGem(4, 4)->setType("kind-x"); },
         3, 0},
        {"RuleBookTakenFromAGemThatStays", redAt5,
         [](tesselgrove::Grid& grid) { grid.getGem(4, 4)->setGame(std::shared_ptr<tesselgrove::GemRules>()); }, 3,
         1},
        {"GemSwappedIn", nothing, [](tesselgrove::Grid& grid) { grid.swapPlaces(grid.getGem(8, 8), grid.getGem(5, 4)); },
         0, 3},
        {"GemPutInPlaceOfAnother", nothing,
         [this](tesselgrove::Grid& grid) {
             grid.removeGem(grid.getGem(5, 4));
             GemPtr red = std::make_shared<tesselgrove::Gem>();
             red->setType("red");
             red->setGame(game);
             red->gridX = 5;
             red->gridY = 4;
             grid.addGem(red);
         },
         0, 3},
    };
    for (const Case& c : cases) {
        build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {8, 8, 'r'}})});
        c.before(grid());
        EXPECT_EQ(grunner().findTriggeredGems(), c.first) << c.name;
        grunner().resetGrid();
        c.change(grid());
        EXPECT_EQ(grunner().findTriggeredGems(), c.then) << c.name << pictureText(grid());
    }
}

// Special moves follow the board from one search to the next: a board that had none gets them when
// gems take powers, and loses them with the powers.
TEST_F(MoveListsTest, SpecialMovesFollowPowersGivenAndTakenBetweenSearches) {
    build({withoutMove({{1, 0, 'b'}})});
    const std::string line = "L blue@2,1 blue@1,0 blue@0,0";
    ASSERT_EQ(describe(grunner().getPotentialMoves()), line);
    grid().getGem(4, 4)->setPower("col");
    EXPECT_EQ(describe(grunner().getPotentialMoves()), line) << "one special alone makes no move";
    grid().getGem(5, 4)->setPower("row");
    EXPECT_EQ(describe(grunner().getPotentialMoves()),
              "S green+row@5,4 blue+col@4,4 | S blue+col@4,4 green+row@5,4 | " + line);
    grid().getGem(4, 4)->setPower(std::nullopt);
    EXPECT_EQ(describe(grunner().getPotentialMoves()), line);
}

// ---- Every listed line is a real one --------------------------------------------------------------

// The gems of a board by cell, with what the rule book says of them.
struct Square {
    std::string type;
    bool chainable = false, locked = false;
};
using Board = std::array<std::array<Square, 9>, 9>;

Board boardOf(const tesselgrove::Grid& grid) {
    Board board;
    for (std::int32_t y = 0; y < 9; ++y)
        for (std::int32_t x = 0; x < 9; ++x)
            if (const auto gem = grid.getGem(x, y))
                board[y][x] = {gem->type, gem->isChainable(), gem->isLocked()};
    return board;
}

// Whether swapping the first gem of a line into the next cell leaves there a line of three or more
// holding the move's other gems; empty when it does, else why not.
std::string whyNoLine(Board board, const tesselgrove::PotentialMove& move) {
    const auto gems = move.gems();
    if (gems.size() != 3) return "not three gems";
    const auto& a = *gems[0];
    for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
        const std::int32_t x = a.gridX + dx, y = a.gridY + dy;
        if (!tesselgrove::Grid::inBounds(x, y) || board[y][x].type.empty()) continue;
        Square& there = board[y][x];
        Square& mover = board[a.gridY][a.gridX];
        if (there.locked || mover.locked) continue;
        std::swap(there, mover);
        // The run through (x, y) along each axis.
        for (const auto& [sx, sy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            auto same = [&](std::int32_t cx, std::int32_t cy) {
                return tesselgrove::Grid::inBounds(cx, cy) && board[cy][cx].chainable &&
                       board[cy][cx].type == board[y][x].type;
            };
            std::int32_t from = 0, to = 0;
            while (same(x + (from - 1) * sx, y + (from - 1) * sy)) --from;
            while (same(x + (to + 1) * sx, y + (to + 1) * sy)) ++to;
            auto inRun = [&](const tesselgrove::Gem& g) {
                const std::int32_t k = sx ? g.gridX - x : g.gridY - y;
                return (sx ? g.gridY == y : g.gridX == x) && k >= from && k <= to && k != 0;
            };
            if (to - from >= 2 && board[y][x].chainable && inRun(*gems[1]) && inRun(*gems[2]))
                return "";
        }
        std::swap(there, mover);
    }
    return "no swap of " + SignalRecorder::describe(a) + " makes the line";
}

// A full board of four colours with generators on the top row, and now and then a wrapped gem, a
// box, a hole, a special or a bomb, drawn from the seed.
TestBoard drawnBoard(std::uint32_t seed) {
    rt::SeededRandom random(seed);
    static const char rare[] = {'w', 'w', 'x', '#', '|', '-', '*', 'r'};
    TestBoard board{std::vector<std::string>(9, std::string(9, '?'))};
    board.cells = std::vector<std::string>(9, ".........");
    board.cells[0] = "GGGGGGGGG";
    for (std::size_t y = 1; y < 9; ++y)
        for (auto& c : board.gems[y])
            if (random.next() < 0.15) c = rare[static_cast<std::size_t>(random.next() * sizeof rare)];
    board.extra.set("gemsAvailable", rt::Value::array({"red", "blue", "green", "yellow"}));
    return board;
}

// The search written plainly over the grid's own look-ups, gem by gem, for the runner's to match.
std::vector<tesselgrove::PotentialMove> plainSearch(const tesselgrove::Grid& grid) {
    using tesselgrove::Gem;
    using GemPtr = std::shared_ptr<Gem>;
    // The gem k cells from a gem towards N, E, S or W.
    static constexpr std::int32_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    auto step = [&](const Gem& g, std::size_t d, std::int32_t k) {
        return grid.getGem(g.gridX + k * dx[d], g.gridY + k * dy[d]);
    };
    std::vector<tesselgrove::PotentialMove> specials, lines;
    auto findLine = [&](const Gem& gem, const Gem& neighbour) {
        std::vector<GemPtr> runs[4];
        std::size_t total = 0;
        for (std::size_t d = 0; d < 4; ++d) {
            for (std::int32_t k = 1; k <= 2; ++k) {
                GemPtr next = step(gem, d, k);
                if (!next || !next->chainsWith(neighbour)) break;
                runs[d].push_back(next);
            }
            total += runs[d].size();
        }
        auto mover = [&](std::size_t d) { return !runs[d].empty() && !runs[d].front()->isLocked(); };
        if (total < 3 || !(mover(0) || mover(1) || mover(2) || mover(3))) return;
        for (std::size_t d = 0; d < 4; ++d) {
            if (!mover(d)) continue;
            // The gems the scan collects, then whether they lie in a line with the gem's cell.
            std::vector<GemPtr> move{runs[d].front()};
            std::vector<std::size_t> from{d};
            for (std::size_t d2 = 0; d2 < 4 && move.size() < 3; ++d2) {
                if (d2 == d || runs[d2].empty()) continue;
                if (runs[d2].front()->isLocked() && runs[d2].size() < 2 && runs[(d2 + 2) % 4].empty())
                    continue;
                bool locked = false;
                for (const auto& g : runs[d2])
                    if (move.size() < 3) {
                        move.push_back(g);
                        from.push_back(d2);
                        locked = locked || g->isLocked();
                    }
                if (locked) ++d2;
            }
            const bool across = move.size() == 3 && from[1] % 2 != d % 2 && from[2] % 2 != d % 2;
            const bool beyond = move.size() == 3 && from[1] == (d + 2) % 4 && from[2] == (d + 2) % 4;
            if (!across && !beyond) {
                move.resize(1);
                if (runs[(d + 1) % 4].size() + runs[(d + 3) % 4].size() >= 2) {
                    for (std::size_t d2 = 0; d2 < 4; ++d2)
                        if (d2 % 2 != d % 2)
                            for (const auto& g : runs[d2])
                                if (move.size() < 3) move.push_back(g);
                } else if (runs[(d + 2) % 4].size() == 2) {
                    move.insert(move.end(), runs[(d + 2) % 4].begin(), runs[(d + 2) % 4].end());
                }
            }
            if (move.size() == 3) {
                lines.emplace_back(false, std::initializer_list<Gem*>{move[0].get(), move[1].get(), move[2].get()});
                return;
            }
        }
    };
    for (std::int32_t y = 0; y < 9; ++y)
        for (std::int32_t x = 0; x < 9; ++x) {
            const GemPtr gem = grid.getCell(x, y) ? grid.getGem(x, y) : nullptr;
            if (!gem || gem->isLocked()) continue;
            for (std::size_t d = 0; d < 4; ++d) {
                const GemPtr other = step(*gem, d, 1);
                const auto bomb = tesselgrove::GameVocabulary::GEM_TYPE_BOMB;
                if (other && !other->isLocked() &&
                    ((gem->isSpecial() && other->isSpecial()) ||
                     (gem->type == bomb && other->isChainable()) ||
                     (other->type == bomb && gem->isChainable())))
                    specials.insert(specials.begin(), tesselgrove::PotentialMove(true, {gem.get(), other.get()}));
            }
            std::vector<std::string> tried;
            tesselgrove::Grid::GemList neighbours;
            for (const auto& n : grid.getNeighoursHV(*gem, neighbours))
                if (std::find(tried.begin(), tried.end(), n->type) == tried.end()) {
                    tried.push_back(n->type);
                    findLine(*gem, *n);
                }
        }
    specials.insert(specials.end(), lines.begin(), lines.end());
    return specials;
}

class RealMovesTest : public LevelFixture {
protected:
    // Every normal move of the list handed back with the turn makes its line when played, specials
    // come first, and the plain search finds the same list.
    void expectRealMoves(const std::string& board) {
        ASSERT_TRUE(runner->hasTurn()) << board;
        const auto moves = runner->potentialMoves();
        const Board squares = boardOf(grid());
        bool normalSeen = false;
        for (const auto& m : moves) {
            if (m.isSpecial) {
                EXPECT_FALSE(normalSeen) << "a special after a line: " << describe(moves) << "\n" << board;
                continue;
            }
            normalSeen = true;
            const std::string why = whyNoLine(squares, m);
            EXPECT_EQ(why, "") << describe({&m, 1}) << "\n" << board;
        }
        EXPECT_EQ(describe(plainSearch(grid())), describe(moves)) << board;
    }
};

TEST_F(RealMovesTest, EveryListedLineIsMadeWhenPlayedOnDrawnBoards) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        build(drawnBoard(seed), seed);
        play();
        if (!runner->hasTurn()) continue;  // the board ran out of every move
        expectRealMoves("seed " + std::to_string(seed) + "\n" + pictureText(grid()));
        if (HasFailure()) return;
    }
}

TEST_F(RealMovesTest, EveryListedLineIsMadeWhenPlayedOnTheHolesAndBoxesLevel) {
    const rt::Value record = levelFile("levels_0/03-holes-boxes.json");
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        buildRecord(record, seed);
        play();
        expectRealMoves("seed " + std::to_string(seed) + "\n" + pictureText(grid()));
        if (HasFailure()) return;
    }
}

// ---- What the hand-back does with the list --------------------------------------------------------

class HintsFixture : public LevelFixture {
protected:
    static constexpr const char* NO_MOVES = "levels_10000/02-no-moves.json";
    static constexpr const char* SPECIAL_CORNER = "levels_10000/03-special-corner.json";

    std::vector<double> timesOf(const std::string& name) const {
        std::vector<double> out;
        for (const auto& l : recorder->linesOf(name)) out.push_back(std::stod(l));
        return out;
    }
    std::size_t count(const std::string& name) const { return recorder->linesOf(name).size(); }
};

TEST_F(HintsFixture, ABoardWithoutMovesIsReshuffledMessageFirstAndResolvedTwoSecondsAfterTheMove) {
    buildRecord(levelFile(NO_MOVES), 3);
    EXPECT_EQ(describe(grunner().getPotentialMoves()), "");
    std::uint32_t attempts = 0, moved = 0;
    bool onlyShuffleable = true;
    grid().signalShuffleComplete.add([&](double) {
        attempts = grunner().shuffleAttempts();
        for (const auto& gem : grid().gems)
            if (gem->outOfPosition()) {
                ++moved;
                onlyShuffleable = onlyShuffleable && gem->isShuffleable();
            }
    });
    play();

    const auto shuffle = timesOf("game.signalShuffle");
    const auto moves = timesOf("grid.signalShuffleComplete");
    const auto kills = timesOf("grid.signalKillComplete");
    ASSERT_FALSE(shuffle.empty());
    ASSERT_FALSE(moves.empty());
    ASSERT_FALSE(kills.empty());
    EXPECT_EQ(recorder->linesOf("game.signalShuffle").front(), "0 game.signalShuffle 3");
    EXPECT_EQ(recorder->linesOf("grid.signalShuffleComplete").front(), "1801 grid.signalShuffleComplete 1");
    EXPECT_NEAR(kills.front(), moves.front() + 2001, 1e-3);
    // The first attempt left a line: 15 exchanges move at most 30 gems.
    EXPECT_EQ(attempts, 1u);
    EXPECT_GT(moved, 0u);
    EXPECT_LE(moved, 2 * CGridRunner::SHUFFLE_EXCHANGES);
    EXPECT_TRUE(onlyShuffleable);
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_FALSE(logged("unlockGrid: still no move"));
}

struct PlayedCase {
    std::uint32_t movesPlayed;
    bool reshuffled;
};

class SpecialOnlyTest : public HintsFixture, public ::testing::WithParamInterface<PlayedCase> {};

TEST_P(SpecialOnlyTest, OnlySpecialMovesKeepTheTurnUpToTwoPlayedMovesAndSpecialsNeverMove) {
    buildRecord(levelFile(SPECIAL_CORNER), 5);
    const auto moves = grunner().getPotentialMoves();
    ASSERT_FALSE(moves.empty());
    EXPECT_TRUE(std::all_of(moves.begin(), moves.end(), [](const auto& m) { return m.isSpecial; }))
        << describe(moves);

    game->movesPlayed = GetParam().movesPlayed;
    bool specialsStayed = true;
    grid().signalShuffleComplete.addOnce([&](double) {
        for (const auto& gem : grid().gems)
            if (!gem->isShuffleable() && gem->outOfPosition()) specialsStayed = false;
    });
    runner->begin();
    EXPECT_EQ(count("runner.unlockGrid") > 0, GetParam().reshuffled);
    EXPECT_EQ(runner->hasTurn(), !GetParam().reshuffled);
    settle();
    EXPECT_EQ(count("grid.signalShuffleComplete") > 0, GetParam().reshuffled);
    EXPECT_TRUE(specialsStayed);
}

INSTANTIATE_TEST_SUITE_P(Played, SpecialOnlyTest,
                         ::testing::Values(PlayedCase{0, false}, PlayedCase{2, false}, PlayedCase{3, true}),
                         [](const ::testing::TestParamInfo<PlayedCase>& info) {
                             return "after_" + std::to_string(info.param.movesPlayed) + "_moves";
                         });

// Gems of two kinds on cells that holes keep apart: no exchange can ever make a line.
TestBoard isolatedTwoColours() {
    TestBoard board;
    board.gems.assign(9, std::string(9, '#'));
    for (std::int32_t y = 0; y < 9; y += 2)
        for (std::int32_t x = 0; x < 9; x += 2)
            board.gems[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                (x + y) % 4 == 0 ? 'r' : 'b';
    board.colours = {"red", "blue"};
    return board;
}

TEST_F(HintsFixture, WithoutALineAfter200AttemptsAKindGoesAndAfterThreeReshufflesTheTurnComesBack) {
    auto boosters = std::make_shared<tesselgrove::BoosterSet>();
    boosters->moves->setQuantity(1);
    build(isolatedTwoColours(), 3, boosters);
    std::vector<std::uint32_t> attempts;
    std::vector<std::size_t> marked;
    grid().signalShuffleComplete.add([&](double) {
        attempts.push_back(grunner().shuffleAttempts());
        marked.push_back(static_cast<std::size_t>(std::count_if(
            grid().gems.begin(), grid().gems.end(), [](const auto& g) { return g->triggeredSpecial; })));
    });
    play();

    ASSERT_EQ(attempts.size(), CGridRunner::RESHUFFLES_IN_ROW_MAX);
    EXPECT_EQ(count("runner.unlockGrid"), CGridRunner::RESHUFFLES_IN_ROW_MAX + 1);
    for (std::uint32_t a : attempts) EXPECT_LE(a, CGridRunner::SHUFFLE_ATTEMPTS);
    // The first fallback marks every gem of the drawn kind: 13 reds or 12 blues.
    EXPECT_EQ(attempts.front(), CGridRunner::SHUFFLE_ATTEMPTS);
    EXPECT_TRUE(marked.front() == 13 || marked.front() == 12) << marked.front();
    EXPECT_TRUE(logged("unlockGrid: still no move after 3 reshuffles in a row, the turn goes back"));
    ASSERT_TRUE(runner->hasTurn());

    // The player can still use a booster, which brings the reshuffles (and the turn) back.
    runner->selectBooster(boosters->moves);
    EXPECT_FALSE(runner->hasTurn());
    settle();
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(count("grid.signalShuffleComplete"), 2 * CGridRunner::RESHUFFLES_IN_ROW_MAX);

    // And leave the level.
    bool rejected = false;
    runner->result().otherwise([&] { rejected = true; });
    runner->stop();
    settle();
    EXPECT_TRUE(rejected);
}

TEST_F(HintsFixture, AFallbackWithoutShuffleableGemsChangesNothing) {
    TestBoard board{std::vector<std::string>(9, std::string(9, 'X'))};
    board.gems[4][4] = 'r';
    // The fallback can only draw blue.
    board.colours = {"blue"};
    board.extra.set("gemsGenerated", rt::Value::array({"red"}));
    build(board, 1);
    play();
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(grid().getGem(4, 4)->type, "red");
    EXPECT_EQ(count("grid.signalShuffleComplete"), CGridRunner::RESHUFFLES_IN_ROW_MAX);
    EXPECT_EQ(count("grid.signalKillComplete"), 0u);
}

}  // namespace
