// A player record on a virtual loop whose wall clock the tests set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "tesselgrove/model/Player.h"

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
    // The trace written since `mark`.
    static std::string traceSince(std::size_t mark) { return lib::Log::traces().substr(mark); }
};

}  // namespace tesselgrove::test
