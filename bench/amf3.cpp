// AMF3 decoding and encoding speed on a document of about 1 MB of nested objects and arrays.
#include <benchmark/benchmark.h>

#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

namespace {

rt::Value makeDocument() {
    rt::Value levels = rt::Value::array();
    for (int i = 0; levels.size() < 4000; ++i) {
        rt::Value cells = rt::Value::array();
        for (int c = 0; c < 81; ++c) cells.push(rt::Value::object({{"t", c % 7}, {"ice", c % 3 == 0}}));
        levels.push(rt::Value::object({
            {"id", i + 1},
            {"name", "level_" + std::to_string(i + 1)},
            {"moves", 20 + i % 15},
            {"scores", rt::Value::array({1000.0 * i, 2500.5 * i, 4000.25 * i})},
            {"objectives", rt::Value::object({{"score", 5000 + i}, {"gems", rt::Value::array({i % 6, 12})}})},
            {"cells", cells},
        }));
        if (i % 64 == 63 && rt::Amf3Writer::encode(levels)->size() >= 1024 * 1024) break;
    }
    return levels;
}

const rt::Value& document() {
    static const rt::Value doc = makeDocument();
    return doc;
}

void BM_Amf3Decode(benchmark::State& state) {
    const rt::Bytes bytes = *rt::Amf3Writer::encode(document());
    for (auto _ : state) {
        auto v = rt::Amf3Reader::decode(bytes);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Amf3Decode)->Unit(benchmark::kMillisecond);

void BM_Amf3Encode(benchmark::State& state) {
    const rt::Value& doc = document();
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = rt::Amf3Writer::encode(doc);
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Amf3Encode)->Unit(benchmark::kMillisecond);

}  // namespace
