// Every level of the pack played by the bot to its end for many seeds, with the board checked at
// every hand-back; and the same level, seed and bot playing the same game every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lib/log/Log.h"
#include "support/bot/Bot.h"

#ifndef SOAK_SEEDS
#define SOAK_SEEDS 200
#endif

namespace {

const std::vector<bot::PackLevel>& pack() {
    static const std::vector<bot::PackLevel> levels = [] {
        try {
            return bot::loadPack(LEVELS_PACKAGE_DIR);
        } catch (const std::exception&) {
            return std::vector<bot::PackLevel>{};
        }
    }();
    return levels;
}

std::vector<std::size_t> packIndices() {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pack().size(); ++i) out.push_back(i);
    return out;
}

// Odd seeds own two of each booster and use one on a turn in ten; one seed in four takes a continue;
// one in three comes after failures, so the level is eased.
bot::PlayOptions optionsFor(std::uint32_t seed) {
    bot::PlayOptions options;
    options.seed = seed;
    options.boosters = seed % 2 == 1 ? 2 : 0;
    options.boosterRate = 0.1;
    options.continues = seed % 4 == 0 ? 1 : 0;
    options.fails = seed % 3 == 2 ? 5 + seed % 15 : 0;
    return options;
}

TEST(PackTest, LoadsEveryPackagedLevel) {
    ASSERT_FALSE(pack().empty()) << "no level files in " << LEVELS_PACKAGE_DIR;
    // levels_0 and levels_1 (levels_2 is missing, so levels_3 is never read) and the event file.
    EXPECT_EQ(pack().front().id, 1u);
    EXPECT_EQ(pack().back().id, 10002u);
}

TEST(PackTest, TheNarrowLevelIsReshuffledInMostAttempts) {
    const auto narrow = std::find_if(pack().begin(), pack().end(), [](const auto& l) { return l.id == 16; });
    ASSERT_NE(narrow, pack().end());
    std::uint32_t reshuffled = 0;
    for (std::uint32_t seed = 0; seed < 20; ++seed)
        reshuffled += bot::playLevel(narrow->record, narrow->id, optionsFor(seed)).reshuffles > 0 ? 1 : 0;
    EXPECT_GE(reshuffled, 15u);
}

class SoakTest : public ::testing::TestWithParam<std::size_t> {
protected:
    // Thousands of attempts: only warnings and errors are logged.
    void SetUp() override { lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN; }
};

TEST_P(SoakTest, EndsForEverySeedWithASoundBoardAtEveryHandBack) {
    const auto& level = pack()[GetParam()];
    std::map<std::string, std::uint32_t> outcomes;
    std::uint32_t reported = 0;
    // A level whose cascades do not die out by themselves (too few colours for its board) hands
    // back at the runner's pass bound, with the chain multiplier and the score run away. Easing
    // makes one colour rare, so an eased attempt may need the bound now and then.
    std::uint32_t cascadesCut = 0;
    bool eased = false;
    lib::Log::logListener = [&](const std::string& line) {
        cascadesCut += !eased && line.find("cascade stopped") != std::string::npos ? 1 : 0;
    };
    for (std::uint32_t seed = 0; seed < SOAK_SEEDS; ++seed) {
        eased = optionsFor(seed).fails > 0;
        const bot::PlayResult r = bot::playLevel(level.record, level.id, optionsFor(seed));
        ++outcomes[r.won ? "won" : r.failureReason];
        const bool sound = r.ended && r.stopped.empty() && r.faults.empty();
        EXPECT_TRUE(sound || reported >= 5)
            << "level " << level.id << " seed " << seed << ": " << r.toValue().toJSON();
        reported += sound ? 0 : 1;
    }
    lib::Log::logListener = nullptr;
    EXPECT_EQ(reported, 0u) << "level " << level.id << ": " << reported << " unsound attempts";
    EXPECT_EQ(cascadesCut, 0u) << "level " << level.id << ": cascades cut at the pass bound";
    std::string summary;
    for (const auto& [what, n] : outcomes) summary += " " + what + "=" + std::to_string(n);
    RecordProperty("outcomes", summary);
}

TEST_P(SoakTest, TheSameSeedPlaysTheSameGame) {
    const auto& level = pack()[GetParam()];
    std::vector<std::uint64_t> hashes;
    for (std::uint32_t seed : {3u, 8u}) {
        bot::PlayOptions options = optionsFor(seed);
        options.record = true;
        const bot::PlayResult first = bot::playLevel(level.record, level.id, options);
        const bot::PlayResult again = bot::playLevel(level.record, level.id, options);
        EXPECT_EQ(first.toValue().toJSON(), again.toValue().toJSON())
            << "level " << level.id << " seed " << seed;
        EXPECT_EQ(first.recordHash, again.recordHash) << "level " << level.id << " seed " << seed;
        EXPECT_NE(first.recordHash, 0u);
        hashes.push_back(first.recordHash);
    }
    EXPECT_NE(hashes[0], hashes[1]) << "level " << level.id << ": two seeds played the same game";
}

INSTANTIATE_TEST_SUITE_P(Pack, SoakTest, ::testing::ValuesIn(packIndices()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "level_" + std::to_string(pack()[info.param].id);
                         });

}  // namespace
