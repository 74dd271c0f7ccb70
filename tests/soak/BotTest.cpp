// The bot's own parts: the board check run at every hand-back, and a level read once for many
// attempts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "cobblewick/model/TimeSetCB.h"
#include "lib/log/Log.h"
#include "lib/utils/JSONUtils.h"
#include "support/bot/Bot.h"
#include "support/bot/Twister.h"
#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/moves/PotentialMove.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace {

using headless::TestBoard;

// One fault made in a sound board; the faults the check should report.
struct FaultCase {
    const char* name;
    std::vector<std::string> (*make)(tesselgrove::Grid& grid);
};

class BoardCheckTest : public headless::RunnerFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(BoardCheckTest, ReportsEachFaultOnce) {
    build(TestBoard{headless::background()});
    play();
    ASSERT_EQ(bot::checkBoard(grid()), std::vector<std::string>{}) << headless::pictureText(grid());
    const std::vector<std::string> expected = GetParam().make(grid());
    EXPECT_EQ(bot::checkBoard(grid()), expected);
}

// The check that asks the rule book itself finds the same.
TEST_P(BoardCheckTest, ReportsEachFaultOnceAskingTheRuleBook) {
    build(TestBoard{headless::background()});
    play();
    ASSERT_EQ(bot::checkBoard(grid(), *game), std::vector<std::string>{}) << headless::pictureText(grid());
    const std::vector<std::string> expected = GetParam().make(grid());
    EXPECT_EQ(bot::checkBoard(grid(), *game), expected);
}

using Grid = tesselgrove::Grid;
using V = tesselgrove::GameVocabulary;

std::string count(const std::string& kind, std::uint32_t counted, std::uint32_t onBoard) {
    return "count of " + kind + ": " + std::to_string(counted) + " for " + std::to_string(onBoard) + " on the board";
}

// The background holds blue, green, yellow, purple and orange; the level lists red as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, BoardCheckTest,
    ::testing::Values(
        FaultCase{"KindOnTheBoard",
                  [](Grid& g) {
                      const std::uint32_t n = g.nbType("blue");
                      g.addType("blue");
                      return std::vector{count("blue", n + 1, n)};
                  }},
        FaultCase{"FixedKind",
                  [](Grid& g) {
                      g.addType(V::GEM_TYPE_BOMB);
                      return std::vector{count("bomb", 1, 0)};
                  }},
        FaultCase{"ListedKind",
                  [](Grid& g) {
                      g.addType("red");
                      return std::vector{count("red", 1, 0)};
                  }},
        // A kind neither on the board, fixed nor listed is not looked for.
        FaultCase{"UnknownKind",
                  [](Grid& g) {
                      g.addType("violet");
                      return std::vector<std::string>{};
                  }},
        // On the board, fixed, then listed, each once.
        FaultCase{"InOrder",
                  [](Grid& g) {
                      const std::uint32_t n = g.nbType("green");
                      g.addType("red");
                      g.addType("red");
                      g.addType(V::GEM_TYPE_PLATE);
                      g.removeType("green");
                      return std::vector{count("green", n - 1, n), count("plate", 1, 0), count("red", 2, 0)};
                  }},
        FaultCase{"TwoGemsOnACell",
                  [](Grid& g) {
                      const auto gem = g.getGem(3, 4);
                      g.addGem(gem->clone());
                      return std::vector{"two gems on a cell: " + gem->type + "@3,4"};
                  }},
        FaultCase{"OffTheBoard",
                  [](Grid& g) {
                      const auto gem = g.getGem(5, 0);
                      g.place(gem, 5, -1);
                      return std::vector{"off the board: " + gem->type + "@5,-1"};
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The faults of the gems themselves, and the listed kinds as the check finds them from one check
// to the next.
INSTANTIATE_TEST_SUITE_P(
    GemFaults, BoardCheckTest,
    ::testing::Values(
        FaultCase{"OnAHole",
                  [](Grid& g) {
                      const auto gem = g.getGem(2, 6);
                      g.cells[9 * 6 + 2] = nullptr;
                      return std::vector{"on a hole: " + gem->type + "@2,6"};
                  }},
        FaultCase{"DeadGem",
                  [](Grid& g) {
                      const auto gem = g.getGem(7, 1);
                      gem->lives = 0;
                      return std::vector{"dead gem on the board: " + gem->type + "@7,1"};
                  }},
        // Moved onto an emptied cell without the index: the index has no gem there.
        FaultCase{"FiledElsewhere",
                  [](Grid& g) {
                      const auto moved = g.getGem(0, 0);
                      g.removeGem(g.getGem(1, 0));
                      moved->gridX = 1;
                      return std::vector{"filed elsewhere: " + moved->type + "@1,0"};
                  }},
        // A gem given a kind the grid never counted (numbered after every kind it counts), the
        // grid's count of its old kind taken away with it.
        FaultCase{"KindTheGridNeverCounted",
                  [](Grid& g) {
                      const auto& gem = g.gems.front();
                      g.removeTypeOf(*gem);
                      gem->setType("never-counted");
                      return std::vector{count("never-counted", 0, 1)};
                  }},
        // A kind listed twice is looked for once.
        FaultCase{"ListedTwice",
                  [](Grid& g) {
                      g.level->levelData->gemsAvailable.push_back("red");
                      g.addType("red");
                      return std::vector{count("red", 1, 0)};
                  }},
        // The list changed since the last check: the kind now listed in a place is the one looked
        // for (a kind numbered here, after every kind on a board).
        FaultCase{"ListChanged",
                  [](Grid& g) {
                      auto& listed = g.level->levelData->gemsAvailable;
                      *std::find(listed.begin(), listed.end(), "red") = "indigo";
                      g.addType("indigo");
                      return std::vector{count("indigo", 1, 0)};
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// A possible move's gems (the first is the one to slide) and the slide the bot makes of it.
struct SlideCase {
    const char* name;
    bool isSpecial;
    std::vector<std::pair<std::int32_t, std::int32_t>> gems;
    bool found;
    bot::Bot::Slide slide;
};

class SlideOfTest : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideOfTest, SlidesTheFirstGemWhereTheOthersRunAwayFromIt) {
    const SlideCase& c = GetParam();
    std::vector<std::shared_ptr<tesselgrove::Gem>> gems;
    std::vector<tesselgrove::Gem*> at;
    for (const auto& [x, y] : c.gems) {
        auto gem = gems.emplace_back(std::make_shared<tesselgrove::Gem>());
        gem->gridX = x;
        gem->gridY = y;
        at.push_back(gem.get());
    }
    const tesselgrove::PotentialMove move(c.isSpecial, at);
    bot::Bot::Slide slide{-1, -1, 7, 0};
    ASSERT_EQ(bot::Bot::slideOf(move, slide), c.found);
    if (!c.found) return;
    EXPECT_EQ(slide.x, c.slide.x);
    EXPECT_EQ(slide.y, c.slide.y);
    EXPECT_EQ(slide.axis, c.slide.axis);
    EXPECT_EQ(slide.distance, c.slide.distance);
}

constexpr std::uint32_t H = Grid::AXIS_HORIZONTAL, V_ = Grid::AXIS_VERTICAL;

INSTANTIATE_TEST_SUITE_P(
    Moves, SlideOfTest,
    ::testing::Values(
        SlideCase{"IntoARowAbove", false, {{4, 4}, {5, 3}, {6, 3}}, true, {4, 4, V_, -1}},
        SlideCase{"IntoAColumnBelow", false, {{4, 4}, {4, 6}, {4, 7}}, true, {4, 4, V_, 1}},
        SlideCase{"BetweenTwoOfAColumn", false, {{4, 4}, {5, 3}, {5, 5}}, true, {4, 4, H, 1}},
        SlideCase{"IntoARowToTheLeft", false, {{4, 4}, {2, 4}, {1, 4}}, true, {4, 4, H, -1}},
        // North and east both fit: north is tried first.
        SlideCase{"FirstCellThatFits", false, {{4, 4}, {5, 3}}, true, {4, 4, V_, -1}},
        // North would fit but for the gem running back towards the first.
        SlideCase{"NeverBackTowardsTheFirstGem", false, {{4, 4}, {4, 5}}, false, {}},
        // North would fit but leaves the board.
        SlideCase{"OffTheBoard", false, {{4, 0}, {5, -1}, {6, -1}}, false, {}},
        SlideCase{"TooFar", false, {{4, 4}, {4, 8}}, false, {}},
        SlideCase{"OneGem", false, {{4, 4}}, false, {}},
        SlideCase{"SpecialsSideBySide", true, {{2, 2}, {3, 2}}, true, {2, 2, H, 1}},
        SlideCase{"SpecialsOneAbove", true, {{2, 2}, {2, 1}}, true, {2, 2, V_, -1}}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

// The lazily made twisters draw as the standard engines at the same seed, through several turns
// of their state, and again from the start when seeded anew after some draws.
template <class Lazy, class Standard>
void drawsAsStandard(std::uint64_t seed) {
    Lazy lazy(static_cast<typename Lazy::result_type>(seed));
    for (const std::size_t draws : {std::size_t{700}, std::size_t{2000}}) {
        Standard standard(static_cast<typename Standard::result_type>(seed));
        for (std::size_t i = 0; i < draws; ++i) ASSERT_EQ(lazy(), standard()) << "seed " << seed << " draw " << i;
        lazy.seed(static_cast<typename Lazy::result_type>(seed));
    }
}

constexpr std::uint64_t TWISTER_SEEDS[] = {0, 1, 7, 5489, 0x7fffffff, 0x80000000, 0xffffffff};

TEST(TwisterTest, DrawsAsTheStandardEngines) {
    for (const std::uint64_t seed : TWISTER_SEEDS) {
        drawsAsStandard<bot::Twister32, std::mt19937>(seed);
        drawsAsStandard<bot::Twister64, std::mt19937_64>(seed);
    }
    drawsAsStandard<bot::Twister64, std::mt19937_64>(0xfedcba9876543210ull);
}

// The attempts' system source draws as rt::SeededRandom, also when seeded again in place.
TEST(TwisterTest, TheSeededSourceDrawsAsTheSystemsSeededSource) {
    bot::SeededSource source(99);
    for (const std::uint64_t seed : TWISTER_SEEDS) {
        source.seed(seed);
        rt::SeededRandom system(seed);
        for (int i = 0; i < 400; ++i) ASSERT_EQ(source.next(), system.next()) << "seed " << seed << " draw " << i;
    }
}

// Many attempts on one read of a level play as attempts that each read the record: no attempt
// leaves anything in the data for the next.
TEST(ReadLevelTest, AttemptsOnOneReadPlayAsOnTheirOwnRead) {
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    const std::vector<bot::PackLevel> pack = bot::loadPack(LEVELS_PACKAGE_DIR);
    ASSERT_FALSE(pack.empty());
    for (const auto& level : pack) {
        const bot::ReadLevel read = bot::readLevel(level.record, level.id);
        ASSERT_TRUE(read.data) << level.id << ": " << read.error;
        for (std::uint32_t seed = 0; seed < 3; ++seed) {
            bot::PlayOptions options;
            options.seed = seed;
            options.boosters = 2;
            options.boosterRate = 0.2;
            options.record = true;
            const bot::PlayResult once = bot::playLevel(read, level.id, options);
            const bot::PlayResult own = bot::playLevel(level.record, level.id, options);
            EXPECT_EQ(once.toValue().toJSON(), own.toValue().toJSON()) << "level " << level.id << " seed " << seed;
            EXPECT_EQ(once.recordHash, own.recordHash) << "level " << level.id << " seed " << seed;
            EXPECT_EQ(once.board, own.board) << "level " << level.id << " seed " << seed;
        }
    }
}

// Every attempt on one read starts from a definition equal, field by field, to a fresh read of the
// record, whatever the attempts before it did with theirs.
TEST(ReadLevelTest, EachAttemptStartsFromADefinitionEqualToAFreshRead) {
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    const std::vector<bot::PackLevel> pack = bot::loadPack(LEVELS_PACKAGE_DIR);
    ASSERT_FALSE(pack.empty());
    auto reflected = [](const std::shared_ptr<tesselgrove::LevelData>& data) {
        return lib::JSONUtils::toJSON(rt::Value(data)).toJSON();
    };
    for (const auto& level : pack) {
        auto fresh = std::make_shared<tesselgrove::LevelData>();
        ASSERT_FALSE(fresh->read(level.record, level.id)) << level.id;
        const std::vector<std::string> fields = bot::definitionFields(*fresh);
        const bot::ReadLevel read = bot::readLevel(level.record, level.id);
        ASSERT_TRUE(read.data) << level.id << ": " << read.error;
        for (std::uint32_t seed = 0; seed < 3; ++seed) {
            const auto mine = bot::attemptLevel(read, level.id);
            EXPECT_EQ(bot::definitionFields(*mine->levelData), fields) << "level " << level.id << " seed " << seed;
            EXPECT_EQ(reflected(mine->levelData), reflected(fresh)) << "level " << level.id << " seed " << seed;
            // What an attempt does with its definition's own lists stays with it.
            mine->levelData->gemsAvailable.push_back("indigo");
            mine->levelData->scores.clear();
            mine->levelData->moves = 1;
            bot::PlayOptions options;
            options.seed = seed;
            options.boosters = 2;
            options.boosterRate = 0.3;
            options.fails = 5 * seed;
            options.continues = 1;
            options.record = seed == 1;
            bot::playLevel(read, level.id, options);
        }
        EXPECT_EQ(bot::definitionFields(*read.data), fields) << "level " << level.id;
    }
}

// The field list tells apart definitions that differ in any one field.
TEST(ReadLevelTest, TheFieldListTellsEachFieldApart) {
    const rt::Value record = headless::levelRecord(TestBoard{headless::background()});
    const auto base = std::make_shared<tesselgrove::LevelData>();
    ASSERT_FALSE(base->read(record, 7));
    using Change = void (*)(tesselgrove::LevelData&);
    const std::vector<std::pair<const char*, Change>> changes = {
        {"mission", [](tesselgrove::LevelData& d) { d.mission += "x"; }},
        {"gemsAvailable", [](tesselgrove::LevelData& d) { d.gemsAvailable.push_back("indigo"); }},
        {"gemsPlates", [](tesselgrove::LevelData& d) { d.gemsPlates += 1e-9; }},
        {"gemsGenerated", [](tesselgrove::LevelData& d) { d.gemsGenerated.push_back("indigo"); }},
        {"scores", [](tesselgrove::LevelData& d) { d.scores.push_back(1); }},
        {"picks", [](tesselgrove::LevelData& d) { d.picks = rt::Value::object({{"red", 3}}); }},
        {"drops", [](tesselgrove::LevelData& d) { d.drops = rt::Value::object({{"red", 3}}); }},
        {"dropsMinGems", [](tesselgrove::LevelData& d) { ++d.dropsMinGems; }},
        {"dropsSameGems", [](tesselgrove::LevelData& d) { ++d.dropsSameGems; }},
        {"flames", [](tesselgrove::LevelData& d) { ++d.flames; }},
        {"flamesRate", [](tesselgrove::LevelData& d) { d.flamesRate += 1e-9; }},
        {"bubbles", [](tesselgrove::LevelData& d) { ++d.bubbles; }},
        {"iceCubes", [](tesselgrove::LevelData& d) { ++d.iceCubes; }},
        {"moves", [](tesselgrove::LevelData& d) { ++d.moves; }},
        {"time", [](tesselgrove::LevelData& d) { d.time += 1e-9; }},
        {"difficulty", [](tesselgrove::LevelData& d) { d.difficulty += 1e-9; }},
        {"hole", [](tesselgrove::LevelData& d) { d.gridCells[40] = nullptr; }},
        {"cell place", [](tesselgrove::LevelData& d) { ++d.gridCells[40]->gridX; }},
        {"cell drop", [](tesselgrove::LevelData& d) { d.gridCells[40]->drop = !d.gridCells[40]->drop; }},
        {"cell generator", [](tesselgrove::LevelData& d) { ++d.gridCells[40]->generator; }},
        {"cell convey", [](tesselgrove::LevelData& d) { ++d.gridCells[40]->convey; }},
        {"cell bubbles", [](tesselgrove::LevelData& d) { ++d.gridCells[40]->bubbles; }},
        {"cell ice", [](tesselgrove::LevelData& d) { ++d.gridCells[40]->ice; }},
        {"cell portal", [](tesselgrove::LevelData& d) { ++d.gridCells[40]->pY; }},
        {"gem place", [](tesselgrove::LevelData& d) { ++d.gems[3]->gridY; }},
        {"gem type", [](tesselgrove::LevelData& d) { d.gems[3]->setType("indigo"); }},
        {"gem power", [](tesselgrove::LevelData& d) { d.gems[3]->setPower(std::string("indigo")); }},
        {"gem lives", [](tesselgrove::LevelData& d) { ++d.gems[3]->lives; }},
        {"gem wrappers", [](tesselgrove::LevelData& d) { ++d.gems[3]->wrappers; }},
        {"gem flames", [](tesselgrove::LevelData& d) { ++d.gems[3]->flames; }},
        {"gem ticks", [](tesselgrove::LevelData& d) { ++d.gems[3]->ticks; }},
        {"gem gravity", [](tesselgrove::LevelData& d) { --d.gems[3]->gravity; }},
        {"gem bush", [](tesselgrove::LevelData& d) { d.gems[3]->bushType = "indigo"; }},
        {"gem gone", [](tesselgrove::LevelData& d) { d.gems.pop_back(); }},
    };
    for (const auto& [name, change] : changes) {
        const auto copy = std::make_shared<tesselgrove::LevelData>();
        ASSERT_FALSE(copy->read(record, 7));
        ASSERT_EQ(bot::definitionFields(*copy), bot::definitionFields(*base));
        change(*copy);
        EXPECT_NE(bot::definitionFields(*copy), bot::definitionFields(*base)) << name;
    }
}

// Gems of two kinds on cells that holes keep apart: no exchange ever makes a line, so every
// hand-back reshuffles until the runner gives the turn back.
TestBoard isolatedTwoColours() {
    TestBoard board;
    board.gems.assign(9, std::string(9, '#'));
    for (std::size_t y = 0; y < 9; y += 2)
        for (std::size_t x = 0; x < 9; x += 2) board.gems[y][x] = (x + y) % 4 == 0 ? 'r' : 'b';
    board.colours = {"red", "blue"};
    return board;
}

class HandBackTest : public headless::RunnerFixture {};

// The hook runs right after each hand-back's note, with that hand-back counted, and the runner
// counts as reshuffles the hand-backs it notes as such.
TEST_F(HandBackTest, TheHookFollowsEachHandBacksNoteAndTheReshufflesAreCounted) {
    build(isolatedTwoColours(), 3);
    std::vector<std::string> seen;
    runner->note = [&](const std::string& line) { seen.push_back(line); };
    runner->handedBack = [&] { seen.push_back("hook " + std::to_string(runner->handBacks())); };
    play();

    std::uint32_t handBacks = 0, reshuffles = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] == "runner.unlockGrid") ++reshuffles;
        if (seen[i].starts_with("hook ")) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(seen[i - 1], "runner.getNextMove") << i;
        }
        if (seen[i] != "runner.getNextMove") continue;
        ++handBacks;
        ASSERT_LT(i + 1, seen.size());
        EXPECT_EQ(seen[i + 1], "hook " + std::to_string(handBacks)) << i;
    }
    EXPECT_EQ(handBacks, runner->handBacks());
    EXPECT_GT(reshuffles, 1u);
    EXPECT_EQ(runner->reshuffles(), reshuffles);
}

// An attempt played without its record (when the runner builds no lines) ends as the same attempt
// recorded: the same result, reshuffles and board faults included, and the same board.
TEST(PlayLevelTest, AnAttemptPlaysAsItsRecordedTwin) {
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    const std::vector<bot::PackLevel> pack = bot::loadPack(LEVELS_PACKAGE_DIR);
    ASSERT_FALSE(pack.empty());
    std::uint32_t reshuffles = 0;
    for (const auto& level : pack) {
        const bot::ReadLevel read = bot::readLevel(level.record, level.id);
        ASSERT_TRUE(read.data) << level.id << ": " << read.error;
        for (std::uint32_t seed = 0; seed < 4; ++seed) {
            bot::PlayOptions options;
            options.seed = seed;
            options.boosters = seed % 2 ? 2 : 0;
            options.boosterRate = 0.2;
            const bot::PlayResult plain = bot::playLevel(read, level.id, options);
            options.record = true;
            const bot::PlayResult recorded = bot::playLevel(read, level.id, options);
            EXPECT_EQ(plain.toValue().toJSON(), recorded.toValue().toJSON()) << "level " << level.id << " seed " << seed;
            EXPECT_EQ(plain.board, recorded.board) << "level " << level.id << " seed " << seed;
            EXPECT_EQ(plain.recordHash, 0u);
            reshuffles += plain.reshuffles;
        }
    }
    EXPECT_GT(reshuffles, 0u) << "no attempt reshuffled: the count goes unchecked";
}

// Without its end board an attempt plays and ends as with it.
TEST(PlayLevelTest, AnAttemptWithoutItsEndBoardPlaysAsWithIt) {
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    const std::vector<bot::PackLevel> pack = bot::loadPack(LEVELS_PACKAGE_DIR);
    ASSERT_FALSE(pack.empty());
    const auto& level = pack.front();
    const bot::ReadLevel read = bot::readLevel(level.record, level.id);
    ASSERT_TRUE(read.data) << read.error;
    bot::PlayOptions options;
    options.record = true;
    const bot::PlayResult drawn = bot::playLevel(read, level.id, options);
    options.board = false;
    const bot::PlayResult blind = bot::playLevel(read, level.id, options);
    EXPECT_FALSE(drawn.board.empty());
    EXPECT_TRUE(blind.board.empty());
    EXPECT_EQ(blind.toValue().toJSON(), drawn.toValue().toJSON());
    EXPECT_EQ(blind.recordHash, drawn.recordHash);
}

// The bot's games read this game's durations (those the game's own constructor gives it).
TEST(MakeGameTest, TheGameReadsThisGamesDurations) {
    const bot::ReadLevel read = bot::readLevel(headless::levelRecord(TestBoard{headless::background()}), 7);
    ASSERT_TRUE(read.data) << read.error;
    const auto game = bot::makeGame(bot::attemptLevel(read, 7), {});
    const cobblewick::TimeSetCB own(1);
    EXPECT_EQ(game->timeSet->gameDrop, own.gameDrop);
    EXPECT_EQ(game->timeSet->gameDie, own.gameDie);
    EXPECT_EQ(game->timeSet->gameDieProcess, own.gameDieProcess);
    EXPECT_EQ(game->timeSet->gameSuccessSwirlDelay, own.gameSuccessSwirlDelay);
    EXPECT_EQ(game->timeSet->playFirstDelay, own.playFirstDelay);
}

TEST(ReadLevelTest, AnInvalidRecordIsNotPlayed) {
    rt::Value record = headless::levelRecord(TestBoard{std::vector<std::string>(9, std::string(9, 'r'))});
    record.set("gemsAvailable", rt::Value::array());
    const bot::ReadLevel read = bot::readLevel(record, 7);
    EXPECT_FALSE(read.data);
    EXPECT_NE(read.error.find("invalid level: "), std::string::npos) << read.error;
    const bot::PlayResult r = bot::playLevel(read, 7, {});
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.stopped, read.error);
}

}  // namespace
