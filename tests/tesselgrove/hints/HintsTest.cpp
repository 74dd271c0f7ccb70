// The list of possible moves handed back with the turn, and the reshuffle of a board without one.
#include <gtest/gtest.h>

#include <algorithm>

#include "tesselgrove/hazards/LevelFixture.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace {

using namespace headless;
using tesselgrove::CGridRunner;

// "S a b" for a special move, "L a b c" for a line, joined by " | ".
std::string describe(const CGridRunner::PotentialMoves& moves) {
    std::string out;
    for (const auto& m : moves) {
        if (!out.empty()) out += " | ";
        out += m->isSpecial ? "S" : "L";
        for (const auto& gem : m->gems) out += " " + SignalRecorder::describe(*gem);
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
    EXPECT_FALSE(grid().hasCache());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MoveListTest,
    ::testing::Values(
        BoardCase{"NoMove", {}, ""}, BoardCase{"TwoOnOneSide", {{1, 0, 'b'}}, "L blue@2,1 blue@1,0 blue@0,0"},
        // The first mover candidate in the scan order leads, whichever gem the swap brings in.
        BoardCase{"OneOnEachSide", {{1, 0, 'r'}, {3, 0, 'r'}, {2, 1, 'r'}}, "L red@3,0 red@2,1 red@1,0"},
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

// ---- What the hand-back does with the list --------------------------------------------------------

class HintsFixture : public LevelFixture {
protected:
    static constexpr const char* NO_MOVES = "content/levels/levels_10000/02-no-moves.json";
    static constexpr const char* SPECIAL_CORNER = "content/levels/levels_10000/03-special-corner.json";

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
    EXPECT_TRUE(std::all_of(moves.begin(), moves.end(), [](const auto& m) { return m->isSpecial; }))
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
                         ::testing::Values(PlayedCase{0, false}, PlayedCase{2, false}, PlayedCase{3, true}));

// Gems of two kinds on cells that holes keep apart: no exchange can ever make a line.
TestBoard isolatedTwoColours() {
    TestBoard board;
    board.gems.assign(9, std::string(9, '#'));
    for (std::int32_t y = 0; y < 9; y += 2)
        for (std::int32_t x = 0; x < 9; x += 2)
            board.gems[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                (x + y) % 4 == 0 ? 'r' : 'b';
    board.extra.set("gemsAvailable", rt::Value::array({"red", "blue"}));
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
    board.extra.set("gemsAvailable", rt::Value::array({"blue"}));
    board.extra.set("gemsGenerated", rt::Value::array({"red"}));
    build(board, 1);
    play();
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(grid().getGem(4, 4)->type, "red");
    EXPECT_EQ(count("grid.signalShuffleComplete"), CGridRunner::RESHUFFLES_IN_ROW_MAX);
    EXPECT_EQ(count("grid.signalKillComplete"), 0u);
}

}  // namespace
