// Memory of a decoded AMF3 payload of about 10 MB: the peak of live heap bytes while decoding, as a
// multiple of the payload's size, and the heap bytes and allocations the decoded tree takes per value.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Documents.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

namespace {

// The counters are atomic because the replaced operators serve all threads. They are initialized
// at compile time, so allocations made during other static initialization are already counted
// correctly.
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::int64_t> allocations{0};

// For n = 100 it takes 116 bytes from malloc, stores 100 in front and returns the address 16 bytes
// in, which keeps malloc's 16-byte alignment. Only the 100 requested bytes are counted, not the
// header.
void* allocate(std::size_t n) {
    // The size is kept in front of the block so that delete can count it off.
    auto* p = static_cast<std::size_t*>(std::malloc(n + 16));
    if (!p) throw std::bad_alloc();
    *p = n;
    ++allocations;
    const std::int64_t now = live += static_cast<std::int64_t>(n);
    std::int64_t top = peak.load();
    // A failed exchange reloads top. If now is 600 and another thread has just raised the peak to
    // 700, top becomes 700 and the loop ends without lowering it.
    while (now > top && !peak.compare_exchange_weak(top, now)) {
    }
    return reinterpret_cast<char*>(p) + 16;
}

void release(void* q) noexcept {
    if (!q) return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(q) - 16);
    live -= static_cast<std::int64_t>(*p);
    std::free(p);
}

}  // namespace

// These replace the operators for the whole program. Each delete form has to go through release,
// because the pointer handed out lies 16 bytes past the one free needs.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

// Counts containers as well as leaves, but not keys: [1, [2, 3]] gives 5. A value shared by two
// parents is counted at both places.
std::size_t nodesOf(const rt::Value& v) {
    std::size_t n = 1;
    if (v.isArray())
        for (const auto& e : v.asArray()) n += nodesOf(e);
    else if (v.isObject())
        for (const auto& [k, e] : v.asObject()) n += nodesOf(e);
    return n;
}

void BM_Amf3DecodeMemory(benchmark::State& state) {
    const rt::Bytes bytes = *rt::Amf3Writer::encode(bench::makeDocument(10 * 1024 * 1024));
    double peakRatio = 0, treeRatio = 0, perNode = 0, allocationsPerNode = 0;
    for (auto _ : state) {
        const std::int64_t base = live.load();
        // Building the document has already pushed the peak far up, so it is brought back to the
        // current level. Both figures below are then growth over base, which leaves out the
        // payload and everything else already live.
        peak = base;
        const std::int64_t allocationsBefore = allocations.load();
        auto v = rt::Amf3Reader::decode(bytes);
        // Read while v still holds the tree and the decoder's temporary memory is gone. The ratios
        // are overwritten in each iteration, so the counters report the last one.
        const std::int64_t held = live.load() - base;
        peakRatio = static_cast<double>(peak.load() - base) / static_cast<double>(bytes.size());
        treeRatio = static_cast<double>(held) / static_cast<double>(bytes.size());
        const auto nodes = static_cast<double>(nodesOf(*v));
        perNode = static_cast<double>(held) / nodes;
        allocationsPerNode = static_cast<double>(allocations.load() - allocationsBefore) / nodes;
        benchmark::DoNotOptimize(v);
    }
    state.counters["payload_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    state.counters["peak_x_payload"] = peakRatio;
    state.counters["tree_x_payload"] = treeRatio;
    state.counters["bytes_per_node"] = perNode;
    state.counters["allocs_per_node"] = allocationsPerNode;
}
BENCHMARK(BM_Amf3DecodeMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
