// A player record on a virtual loop whose wall clock the tests set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/Player.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove::test {

constexpr double kPeriod = 1800000;  // ms per life in these tests

class PlayerTest : public ::testing::Test {
protected:
    rt::VirtualLoop loop{rt::localTime(2026, 2, 10, 12)};  // 2026-03-10 12:00 local
    std::shared_ptr<Player> player = make();

    std::shared_ptr<Player> make(rt::Value config = rt::Value::object({{"lifeRecoveryTime", kPeriod}})) {
        Player::Settings s;
        s.config = config;
        return Player::create(std::move(s));
    }
    double now() const { return loop.wallTime(); }

    // Main levels 1..count with the star thresholds 1000, 2000, 3000; the first `complete` ones
    // carry the given score.
    void addLevels(std::uint32_t count, std::uint32_t complete = 0, std::uint32_t score = 1500) {
        for (std::uint32_t i = 0; i < count; ++i) {
            auto level = std::make_shared<Level>(static_cast<std::uint32_t>(player->levels.size() + 1));
            level->levelData->scores = {1000, 2000, 3000};
            if (i < complete) level->highestScore = score;
            player->levels.push_back(level);
        }
    }
    // A main episode over [minLevel, maxLevel).
    std::shared_ptr<Episode> addEpisode(std::uint32_t minLevel, std::uint32_t maxLevel,
                                        std::string_view state = Episode::STATE_LOCKED) {
        auto e = std::make_shared<Episode>();
        e->id = static_cast<std::uint32_t>(player->episodes.size());
        e->minLevel = minLevel;
        e->maxLevel = maxLevel;
        e->state = std::string(state);
        player->episodes.push_back(e);
        return e;
    }
    // The trace written since `mark`.
    static std::string traceSince(std::size_t mark) { return lib::Log::traces().substr(mark); }
};

}  // namespace tesselgrove::test
