// One frame of 2,000 concurrent tweens (two properties each) on the virtual loop.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/Loop.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"

namespace {

struct Sprite {
    double x = 0, y = 0;
};

void BM_TweenFrame(benchmark::State& state) {
    rt::VirtualLoop loop;
    constexpr double frameMs = 1000.0 / 60;
    loop.setFrameInterval(frameMs);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        auto s = sprites.emplace_back(std::make_shared<Sprite>());
        rt::Tween::to(s, 3600,
                      rt::TweenVars()
                          .prop(rt::fieldProperty("x", s, &Sprite::x), 100)
                          .prop(rt::fieldProperty("y", s, &Sprite::y), 100)
                          .ease(rt::Ease::cubicInOut));
    }
    loop.advance(frameMs);  // every tween started
    // Each iteration is one frame: the reported time is the time per frame.
    for (auto _ : state) loop.advance(frameMs);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
