// A headless level on the virtual loop: the rule book over a drawn board, the game runner, the
// recorder of every signal and the log lines, with the system's random source seeded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "support/headless/HeadlessGameRunner.h"
#include "support/headless/SignalRecorder.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"

namespace headless {

class RunnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        lib::Log::logListener = [this](const std::string& line) { logLines.push_back(line); };
    }
    void TearDown() override {
        recorder.reset();
        runner.reset();
        game.reset();
        rt::setRandom(nullptr);
    }

    void build(const TestBoard& board, std::uint32_t seed = 0,
               std::shared_ptr<tesselgrove::BoosterSet> boosters = nullptr) {
        game = makeGame(board, seed, std::move(boosters));
        runner = HeadlessGameRunner::create(game);
        recorder = std::make_unique<SignalRecorder>(game);
        runner->note = [r = recorder.get()](const std::string& s) { r->note(s); };
    }
    // Play begins and runs until nothing is left to do.
    void play() {
        runner->begin();
        settle();
    }
    void settle() { ASSERT_TRUE(loop.runAll(600000)) << "the board never settled"; }

    tesselgrove::Grid& grid() const { return *game->grid; }
    tesselgrove::CGridRunner& grunner() const { return *runner->gridRunner; }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    rt::VirtualLoop loop;
    std::shared_ptr<cobblewick::GameCB> game;
    std::shared_ptr<HeadlessGameRunner> runner;
    std::unique_ptr<SignalRecorder> recorder;
    std::vector<std::string> logLines;
};

// A full board without any line or square, in blue, green, yellow and purple, that stays so
// however its columns fall; three orange gems in the top left corner leave it one move (the gem
// on (2, 1) up), so the board is never reshuffled.
inline std::vector<std::string> background() {
    static const char colours[] = {'b', 'g', 'y', 'p'};
    std::vector<std::string> rows(9, std::string(9, ' '));
    for (std::size_t y = 0; y < 9; ++y)
        for (std::size_t x = 0; x < 9; ++x) rows[y][x] = colours[(x + 2 * y) % 4];
    rows[0][0] = rows[0][1] = rows[1][2] = 'k';
    return rows;
}

// The background with characters put at cells.
struct Put {
    std::int32_t x, y;
    char c;
};
inline std::vector<std::string> backgroundWith(const std::vector<Put>& puts) {
    auto rows = background();
    for (const auto& p : puts) rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = p.c;
    return rows;
}

}  // namespace headless
