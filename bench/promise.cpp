// Cost of promise callbacks: a chain of `then` calls resolved in one flush, and one flush of many
// callbacks registered on one promise. Reported per callback.
#include <benchmark/benchmark.h>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"

namespace {

// Times two shapes of the same load: callbacks chained so that each waits for the one before, and
// callbacks side by side on one promise. Registration is timed along with the flush, and
// runUntilIdle() has to drain the loop before the result is checked.
constexpr int kCallbacks = 100000;

void BM_ThenChain(benchmark::State& state) {
    rt::VirtualLoop loop;
    for (auto _ : state) {
        lib::Deferred d;
        lib::Promise p = d.promise();
        for (int i = 0; i < kCallbacks; ++i) p = p.then([](const rt::Value& v) { return v.asNumber() + 1; });
        d.resolve(0);
        loop.runUntilIdle();
        // Each link adds one to the initial 0, so only a chain that ran in full ends at 100000.
        if (p.completionValue().numberOr(-1) != kCallbacks) state.SkipWithError("chain did not settle");
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
    // The inverted rate is seconds per callback: 1,000,000 callbacks in 2 s give 2 microseconds.
    state.counters["per_callback"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbacks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThenChain)->Unit(benchmark::kMillisecond);

void BM_FlushOfCallbacks(benchmark::State& state) {
    rt::VirtualLoop loop;
    for (auto _ : state) {
        lib::Deferred d;
        int calls = 0;
        // The callbacks hold a reference to this iteration's counter, so they must run before the
        // iteration ends.
        for (int i = 0; i < kCallbacks; ++i) d.promise().then([&calls] { ++calls; });
        d.resolve(1);
        loop.runUntilIdle();
        if (calls != kCallbacks) state.SkipWithError("not every callback ran");
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
    state.counters["per_callback"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbacks,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlushOfCallbacks)->Unit(benchmark::kMillisecond);

}  // namespace
