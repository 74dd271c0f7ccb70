// The bot's own parts: the board check run at every hand-back, and a level read once for many
// attempts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/log/Log.h"
#include "support/bot/Bot.h"
#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/GameVocabulary.h"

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
