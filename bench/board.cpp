// One frame of play under this game's board view, headless (no renderer): the model's timers, the
// board view's and gem views' handlers, the tweens and the views' frame update, during the swirl of
// a won level and during the cascades of the pack level with the most specials played by the bot.
// Each iteration is one frame of 1/60 s; the per-frame median is reported as the counter
// "median_us" beside the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "cobblewick/view/game/VGridCB.h"
#include "lib/log/Log.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "runtime/display/Stage.h"
#include "support/bot/Bot.h"
#include "support/game/GameScreenFixture.h"
#include "support/headless/HeadlessGameRunner.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60;

struct Play {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(630, 630);
    std::shared_ptr<cobblewick::VGridCB> vgrid = std::make_shared<cobblewick::VGridCB>();
    std::shared_ptr<cobblewick::GameCB> game;
    std::shared_ptr<headless::HeadlessGameRunner> runner;
    bot::Bot player{7};

    explicit Play(std::uint32_t levelId) {
        lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
        loop.setFrameInterval(FRAME_MS);
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        tesselgrove::TQ::assetHelper = gamescreen::packageAssets();
        vgrid->init();
        stage->addChild(vgrid);
        loop.addFrameListener([this](double s) { stage->advanceTime(s); });
        const auto levels = bot::loadPack(LEVELS_PACKAGE_DIR);
        const auto found = std::find_if(levels.begin(), levels.end(), [levelId](const auto& l) { return l.id == levelId; });
        auto level = std::make_shared<tesselgrove::Level>(levelId);
        level->levelData->read(found->record, levelId);
        game = std::make_shared<cobblewick::GameCB>(level, nullptr, nullptr, std::make_shared<lib::MathPseudoRandom>(7));
        game->ENABLE_4_SQUARE = true;
        runner = headless::HeadlessGameRunner::create(game);
        vgrid->setup(game->grid, game);
        runner->begin();
    }
    ~Play() {
        if (runner->running() && !runner->ended()) runner->stop();
        vgrid->clearup();
        rt::setRandom(nullptr);
        // The registry's reference would outlive the stores the helper's data leans on at exit.
        tesselgrove::TQ::assetHelper.reset();
    }
};

void reportMedian(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2), us.end());
    state.counters["median_us"] = us[us.size() / 2];
}

// Frames while the bot's moves resolve on the level of placed specials: every frame on which the
// board is busy is timed; the player's turns are played untimed.
void BM_FrameDuringCascades(benchmark::State& state) {
    auto play = std::make_unique<Play>(2);
    std::vector<double> us;
    for (auto _ : state) {
        state.PauseTiming();
        while (play->runner->hasTurn() || play->runner->ended()) {
            if (play->runner->ended() || !play->player.play(*play->runner)) {
                play.reset();
                play = std::make_unique<Play>(2);
            }
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        play->loop.advance(FRAME_MS);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportMedian(state, us);
}
BENCHMARK(BM_FrameDuringCascades)->Unit(benchmark::kMicrosecond);

// Frames of the swirl of every gem of a full board into its centre (2 s, starts spread over 1 s),
// started again on the same board once it is over.
void BM_FrameDuringSwirl(benchmark::State& state) {
    Play play(1);
    play.loop.runAll();
    std::vector<double> us;
    double left = 0;
    for (auto _ : state) {
        if (left <= 0) {
            state.PauseTiming();
            play.vgrid->setup(play.game->grid, play.game);
            play.vgrid->swirl(2, 1);
            left = 2;
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        play.loop.advance(FRAME_MS);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        left -= FRAME_MS / 1000;
    }
    reportMedian(state, us);
}
BENCHMARK(BM_FrameDuringSwirl)->Unit(benchmark::kMicrosecond);

}  // namespace
