// One frame of the whole game screen at 720x1280 during the cascades of a pack level played by the
// bot through the screen's touches: the loop's frame (the model's timers, every panel's and view's
// handlers, the tweens) and the drawing of the whole stage by the software renderer. Only frames
// on which the board is busy are timed; the player's turns are played untimed. The per-frame
// median is reported as "median_ms" and as "fps" beside the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "lib/log/Log.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Painter.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/display/Stage.h"
#include "support/bot/Bot.h"
#include "support/play/ScreenPlay.h"

namespace {

constexpr int WIDTH = 720, HEIGHT = 1280;

// The level of placed specials, whose cascades are long.
constexpr std::uint32_t LEVEL = 2;

std::unique_ptr<play::ScreenPlay> start(const rt::Value& record, std::uint32_t seed) {
    play::ScreenPlay::Options options;
    options.play.seed = seed;
    auto screen = std::make_unique<play::ScreenPlay>(record, LEVEL, options);
    screen->begin();
    return screen;
}

void BM_ScreenFrameDuringCascades(benchmark::State& state) {
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    const auto levels = bot::loadPack(LEVELS_PACKAGE_DIR);
    const auto found = std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l.id == LEVEL; });
    std::uint32_t seed = 1;
    auto screen = start(found->record, seed);
    rt::SoftwareRenderer renderer(WIDTH, HEIGHT);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        // Through the start card and the player's turns, to a frame of a resolution.
        while (screen->hasTurn() || screen->turns() == 0 || screen->ending() || screen->settled()) {
            if (screen->settled()) {
                screen.reset();
                screen = start(found->record, ++seed);
                continue;
            }
            if (screen->hasTurn()) screen->playTurn();
            screen->frame();
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        screen->frame();
        renderer.beginFrame(0x000000);
        {
            rt::Painter painter(renderer, rt::Matrix());
            painter.renderObject(screen->stage());
        }
        renderer.present();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["fps"] = 1000 / ms[ms.size() / 2];
}
BENCHMARK(BM_ScreenFrameDuringCascades)->Unit(benchmark::kMillisecond);

}  // namespace
