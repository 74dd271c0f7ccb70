// One frame of three smoke emitters releasing without pause beside 2,000 concurrent tweens, on
// the virtual loop: the emitters' frame work and every particle and sprite tween.
#include <memory>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "lib/ui/ParticleEmitter.h"
#include "runtime/Loop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Texture.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"

namespace {

struct Dot {
    double x = 0, y = 0;
};

void BM_ParticlesAndTweensFrame(benchmark::State& state) {
    rt::VirtualLoop loop;
    constexpr double frameMs = 1000.0 / 60;
    loop.setFrameInterval(frameMs);
    auto stage = std::make_shared<rt::Stage>(640, 960);
    rt::Bitmap b(32, 32);
    b.fill(0xFFFFFFFF);
    auto cloud = rt::Texture::fromBitmap(std::move(b)).texture;

    // The moves panel's smoke: shared states, pools of 5, a puff every 0.05 +- 0.025 s.
    auto start = std::make_shared<lib::ParticleState>();
    start->scale = 0.5;
    start->scaleVariance = 0.2;
    start->duration = 2;
    auto end = std::make_shared<lib::ParticleState>();
    end->distance = 150;
    end->distanceVariance = 100;
    end->direction = std::numbers::pi;
    end->directionVariance = 0.6 * std::numbers::pi;
    end->alpha = 0;
    end->scale = 2;
    end->scaleVariance = 0.5;
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_shared<lib::ParticleEmitter>(cloud, 5);
        e->stateStart = start;
        e->stateEnd = end;
        e->interval = 0.05;
        e->intervalVariance = 0.025;
        e->ease = rt::Ease::cubicOut;
        stage->addChild(e);
        e->emit(1000000000);
    }
    std::vector<std::shared_ptr<Dot>> dots;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        auto d = dots.emplace_back(std::make_shared<Dot>());
        rt::Tween::to(d, 3600,
                      rt::TweenVars()
                          .prop(rt::fieldProperty("x", d, &Dot::x), 100)
                          .prop(rt::fieldProperty("y", d, &Dot::y), 100)
                          .ease(rt::Ease::cubicInOut));
    }
    // Three seconds in: the pools have grown to what is in flight.
    for (int i = 0; i < 180; ++i) {
        stage->advanceTime(frameMs / 1000);
        loop.advance(frameMs);
    }
    // Each iteration is one frame: the reported time is the time per frame.
    for (auto _ : state) {
        stage->advanceTime(frameMs / 1000);
        loop.advance(frameMs);
    }
}
BENCHMARK(BM_ParticlesAndTweensFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
