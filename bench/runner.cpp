// The grid runner without views, on the virtual loop: one slide resolved with all its cascades on a
// full board, the search for possible moves, and whole levels played by the bot. Each has a twin
// on a plain-array reference engine that does only the inner work (swap, lines of three or more,
// removal, gravity, refill until stable, the list of possible moves) on the same board and seed,
// so that the runner's figures can be read as ratios to it from one run. Last, the level pack played
// as playlevels plays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "lib/log/Log.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "support/bot/Bot.h"
#include "support/headless/HeadlessGameRunner.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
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

// Plain colours on a 9x9 array, refilled from the gameplay table: no specials, squares, score,
// signals or timed steps.
class ReferenceEngine {
public:
    static constexpr int N = 9;
    struct Move {
        int x, y, axis;  // the cell and its neighbour to the east (axis 0) or south (axis 1)
    };

    // The runner's board as it stands, in the level's colour numbers; refills drawn with `seed`.
    ReferenceEngine(const tesselgrove::Grid& grid, const std::vector<std::string>& colours, std::uint32_t seed)
        : _colours(static_cast<int>(colours.size())), _random(seed) {
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const tesselgrove::Gem* gem = grid.gemAt(x, y);
                const auto it = gem ? std::find(colours.begin(), colours.end(), gem->type) : colours.end();
                at(x, y) = static_cast<std::int8_t>(it - colours.begin());
            }
    }

    // Swaps, and resolves every cascade; a swap that makes no line is undone and refused.
    bool slide(const Move& m) {
        const int x2 = m.x + (m.axis == 0), y2 = m.y + (m.axis == 1);
        std::swap(at(m.x, m.y), at(x2, y2));
        if (!markLines()) {
            std::swap(at(m.x, m.y), at(x2, y2));
            return false;
        }
        do {
            collapse();
        } while (markLines());
        return true;
    }

    // A board without a move is drawn again until it holds no line and some move.
    void reshuffle() {
        do {
            for (auto& c : _cells) c = static_cast<std::int8_t>(_random.pseudoRandomInt(0, _colours - 1));
            while (markLines()) collapse();
        } while (possibleMoves().empty());
    }

    // Every swap of two neighbours that makes a line, in board order.
    std::vector<Move>& possibleMoves() {
        _moves.clear();
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                for (int axis = 0; axis < 2; ++axis) {
                    const int x2 = x + (axis == 0), y2 = y + (axis == 1);
                    if (x2 >= N || y2 >= N || at(x, y) == at(x2, y2)) continue;
                    std::swap(at(x, y), at(x2, y2));
                    if (inLine(x, y) || inLine(x2, y2)) _moves.push_back({x, y, axis});
                    std::swap(at(x, y), at(x2, y2));
                }
        return _moves;
    }
    // The moves the last possibleMoves() found.
    const std::vector<Move>& moves() const { return _moves; }

private:
    std::int8_t& at(int x, int y) { return _cells[static_cast<std::size_t>(y * N + x)]; }

    bool inLine(int x, int y) {
        const std::int8_t c = at(x, y);
        int h = 1, v = 1;
        for (int i = x - 1; i >= 0 && at(i, y) == c; --i) ++h;
        for (int i = x + 1; i < N && at(i, y) == c; ++i) ++h;
        for (int i = y - 1; i >= 0 && at(x, i) == c; --i) ++v;
        for (int i = y + 1; i < N && at(x, i) == c; ++i) ++v;
        return h >= 3 || v >= 3;
    }

    // Marks every gem in a row or column run of three or more.
    bool markLines() {
        _marked.fill(false);
        bool any = false;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const std::int8_t c = at(x, y);
                if (x + 2 < N && at(x + 1, y) == c && at(x + 2, y) == c)
                    for (int i = x; i < N && at(i, y) == c; ++i) any = _marked[static_cast<std::size_t>(y * N + i)] = true;
                if (y + 2 < N && at(x, y + 1) == c && at(x, y + 2) == c)
                    for (int i = y; i < N && at(x, i) == c; ++i) any = _marked[static_cast<std::size_t>(i * N + x)] = true;
            }
        return any;
    }

    // Removes the marked gems, lets each column fall and refills it from the top.
    void collapse() {
        for (int x = 0; x < N; ++x) {
            int to = N - 1;
            for (int y = N - 1; y >= 0; --y)
                if (!_marked[static_cast<std::size_t>(y * N + x)]) at(x, to--) = at(x, y);
            for (; to >= 0; --to) at(x, to) = static_cast<std::int8_t>(_random.pseudoRandomInt(0, _colours - 1));
        }
    }

    int _colours;
    lib::MathPseudoRandom _random;
    std::array<std::int8_t, N * N> _cells{};
    std::array<bool, N * N> _marked{};
    std::vector<Move> _moves;
};

ReferenceEngine referenceOf(const Level& level, std::uint32_t seed) {
    return ReferenceEngine(*level.game->grid, level.game->level->levelData->gemsAvailable, seed);
}

void BM_SlideWithCascades(benchmark::State& state) {
    Level level(1);
    bot::Bot player(1);
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bot::Bot::Slide slide{};
        bool found = false;
        for (const auto& m : level.runner->gridRunner->searchPotentialMoves())
            if ((found = bot::Bot::slideOf(m, slide))) break;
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
// The same first 300 slides in every build and run, for instruction counts (callgrind).
BENCHMARK(BM_SlideWithCascades)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_ReferenceSlideWithCascades(benchmark::State& state) {
    Level level(1);
    ReferenceEngine engine = referenceOf(level, 1);
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (engine.possibleMoves().empty()) engine.reshuffle();
        const auto& possible = engine.possibleMoves();
        const bool found = !possible.empty();
        const ReferenceEngine::Move move = found ? possible.front() : ReferenceEngine::Move{};
        state.ResumeTiming();
        if (!found || !engine.slide(move)) {
            state.SkipWithError("no move on the board");
            break;
        }
        ++moves;
    }
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_ReferenceSlideWithCascades)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same slides, each followed by the next turn's list of possible moves (drawn again when there
// is none), as the runner's slide ends by handing that list to its host: the same work as
// BM_SlideWithCascades times.
void BM_ReferenceSlideWithNextMoves(benchmark::State& state) {
    Level level(1);
    ReferenceEngine engine = referenceOf(level, 1);
    if (engine.possibleMoves().empty()) engine.reshuffle();
    std::uint64_t moves = 0;
    for (auto _ : state) {
        const auto& possible = engine.moves();
        if (possible.empty() || !engine.slide(possible.front())) {
            state.SkipWithError("no move on the board");
            break;
        }
        if (engine.possibleMoves().empty()) engine.reshuffle();
        ++moves;
    }
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_ReferenceSlideWithNextMoves)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetPotentialMoves(benchmark::State& state) {
    Level level(2);
    std::size_t found = 0;
    for (auto _ : state) {
        auto moves = level.runner->gridRunner->searchPotentialMoves();
        found = moves.size();
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = static_cast<double>(found);
}
BENCHMARK(BM_GetPotentialMoves)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReferencePossibleMoves(benchmark::State& state) {
    Level level(2);
    ReferenceEngine engine = referenceOf(level, 2);
    std::size_t found = 0;
    for (auto _ : state) {
        found = engine.possibleMoves().size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["moves"] = static_cast<double>(found);
}
BENCHMARK(BM_ReferencePossibleMoves)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(BM_Playthrough30Moves)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same 30 moves on the reference engine: the first possible move each turn, from the runner's
// set-up board of that seed.
void BM_ReferencePlaythrough30Moves(benchmark::State& state) {
    std::uint32_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Level level(seed);
        ReferenceEngine engine = referenceOf(level, seed++);
        state.ResumeTiming();
        for (int move = 0; move < 30; ++move) {
            if (engine.possibleMoves().empty()) engine.reshuffle();
            if (!engine.slide(engine.moves().front())) break;
        }
        benchmark::DoNotOptimize(engine);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ReferencePlaythrough30Moves)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One attempt at every level of the pack per iteration, a new seed each time, each level read once
// as playlevels does: the whole pack at N seeds per level takes about N iterations.
void BM_PackSeed(benchmark::State& state) {
    // Warnings built as playlevels builds them, and dropped.
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    lib::Log::logListener = [](const std::string&) {};
    std::vector<std::pair<std::uint32_t, bot::ReadLevel>> levels;
    for (const auto& level : bot::loadPack(LEVELS_PACKAGE_DIR))
        levels.emplace_back(level.id, bot::readLevel(level.record, level.id));
    if (levels.empty()) state.SkipWithError("no level files in " LEVELS_PACKAGE_DIR);
    std::uint32_t seed = 0;
    for (auto _ : state) {
        bot::PlayOptions options;
        options.seed = seed++;
        for (const auto& [id, read] : levels) benchmark::DoNotOptimize(bot::playLevel(read, id, options));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * levels.size()));
    lib::Log::logListener = nullptr;
}
BENCHMARK(BM_PackSeed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
