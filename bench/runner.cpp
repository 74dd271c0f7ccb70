// The grid runner without views, on the virtual loop: one slide resolved with all its cascades on a
// full board, the search for possible moves, and whole levels played by the bot.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "support/bot/Bot.h"
#include "support/headless/HeadlessGameRunner.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace {

// A full board of drawn gems with generators along the top row, without a move limit.
headless::TestBoard fullBoard(std::int32_t moves = -1) {
    headless::TestBoard board{std::vector<std::string>(9, std::string(9, '?'))};
    board.cells = std::vector<std::string>(9, ".........");
    board.cells[0] = "GGGGGGGGG";
    if (moves > 0) board.extra.set("moves", moves);
    return board;
}

struct Level {
    rt::VirtualLoop loop;
    std::shared_ptr<cobblewick::GameCB> game;
    std::shared_ptr<headless::HeadlessGameRunner> runner;

    explicit Level(std::uint32_t seed) {
        lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
        rt::setRandom(std::make_shared<rt::SeededRandom>(seed));
        game = headless::makeGame(fullBoard(), seed);
        runner = headless::HeadlessGameRunner::create(game);
        runner->begin();
        loop.runAll();
    }
    ~Level() {
        runner->stop();
        runner.reset();
        game.reset();
        rt::setRandom(nullptr);
    }
};

void BM_SlideWithCascades(benchmark::State& state) {
    Level level(1);
    bot::Bot player(1);
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bot::Bot::Slide slide{};
        bool found = false;
        for (const auto& m : level.runner->gridRunner->getPotentialMoves())
            if ((found = bot::Bot::slideOf(*m, slide))) break;
        state.ResumeTiming();
        if (!found || !level.runner->slide(slide.x, slide.y, slide.axis, slide.distance)) {
            state.SkipWithError("no move on the board");
            break;
        }
        level.loop.runAll();
        ++moves;
    }
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_SlideWithCascades)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetPotentialMoves(benchmark::State& state) {
    Level level(2);
    std::size_t found = 0;
    for (auto _ : state) {
        auto moves = level.runner->gridRunner->getPotentialMoves();
        found = moves.size();
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = static_cast<double>(found);
}
BENCHMARK(BM_GetPotentialMoves)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One attempt at a level of 30 moves per iteration, a new seed each time.
void BM_Playthrough30Moves(benchmark::State& state) {
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    const rt::Value record = headless::levelRecord(fullBoard(30));
    std::uint32_t seed = 0;
    for (auto _ : state) {
        bot::PlayOptions options;
        options.seed = seed++;
        benchmark::DoNotOptimize(bot::playLevel(record, 1, options));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Playthrough30Moves)->Unit(benchmark::kMillisecond);

}  // namespace
