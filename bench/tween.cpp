// One frame of 2,000 concurrent tweens (two properties each) on the virtual loop.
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
    std::vector<Sprite> sprites(static_cast<std::size_t>(state.range(0)));
    for (auto& s : sprites) {
        rt::Tween::to(&s, 3600,
                      rt::TweenVars()
                          .prop(rt::fieldProperty("x", s.x), 100)
                          .prop(rt::fieldProperty("y", s.y), 100)
                          .ease(rt::Ease::cubicInOut));
    }
    loop.advance(frameMs);  // every tween started
    // Each iteration is one frame: the reported time is the time per frame.
    for (auto _ : state) loop.advance(frameMs);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
