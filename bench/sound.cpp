// Decoding 60 s of MP3 music whole, and starting a play from an offset (a view, no copy).
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <benchmark/benchmark.h>

#include "runtime/Loop.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"

namespace {

rt::Bytes music() {
    std::ifstream in(std::string(SOUND_FIXTURE_DIR) + "/music_60s.mp3", std::ios::binary);
    return rt::Bytes(std::istreambuf_iterator<char>(in), {});
}

void BM_DecodeMusic60s(benchmark::State& state) {
    // The last argument, 0, keeps a driver already named in the environment. Otherwise SDL uses
    // its dummy driver, so no sound device is needed. It must be set before SDL opens its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const rt::Bytes bytes = music();
    for (auto _ : state) {
        auto r = rt::Sound::fromBytes(bytes);
        if (!r) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.sound);
    }
    state.counters["mp3_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeMusic60s)->Unit(benchmark::kMillisecond);

void BM_PlayFromOffset(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::VirtualLoop loop;
    auto r = rt::Sound::fromBytes(music());
    if (!r) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) {
        // Each play is stopped at once and the loop drained, so that channels and queued work do
        // not pile up from one iteration to the next. The time reported therefore covers starting,
        // stopping and draining.
        auto channel = r.sound->play(30000);
        if (channel) channel->stop();
        loop.runUntilIdle();
    }
}
BENCHMARK(BM_PlayFromOffset)->Unit(benchmark::kMicrosecond);

}  // namespace
