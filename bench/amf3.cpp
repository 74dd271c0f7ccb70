// AMF3 decoding and encoding speed on a document of about 1 MB of nested objects and arrays and
// on the pack's level files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Documents.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

namespace {

// Times encoding and decoding on two inputs: one generated document, built on first use and then
// kept for the whole run, and the level files, which are read, parsed and encoded before any
// timing. Setup runs ahead of the state loop, so the measured part is the codec call and the
// release of its result. Throughput counts AMF3 bytes, not JSON text.
const rt::Value& document() {
    static const rt::Value doc = bench::makeDocument(1024 * 1024);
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
        // The total below multiplies the last pass's size by the iteration count, which works
        // because every pass encodes the same unchanged document.
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Amf3Encode)->Unit(benchmark::kMillisecond);

// The level files as the build makes them: each folder's JSON records, in name order, as one list.
std::vector<rt::Bytes> levelFiles() {
    namespace fs = std::filesystem;
    std::vector<rt::Bytes> files;
    for (const auto& dir : fs::directory_iterator(fs::path(CONTENT_DIR) / "levels")) {
        if (!dir.is_directory()) continue;
        std::vector<fs::path> sources;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (f.path().extension() == ".json") sources.push_back(f.path());
        // A directory iterator gives no fixed order, so this sort makes the record order
        // repeatable. The folders themselves stay in the order found, which affects only the order
        // of the returned files.
        std::sort(sources.begin(), sources.end());
        rt::Value records = rt::Value::array();
        for (const auto& path : sources) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            records.push(*rt::Value::parseJSON(text.str()));
        }
        files.push_back(*rt::Amf3Writer::encode(records));
    }
    return files;
}

void BM_Amf3DecodeLevels(benchmark::State& state) {
    const std::vector<rt::Bytes> files = levelFiles();
    std::size_t size = 0;
    for (const auto& f : files) size += f.size();
    for (auto _ : state) {
        // One iteration covers all the files, so the reported time is for the whole set, not for
        // one file.
        for (const auto& f : files) {
            auto v = rt::Amf3Reader::decode(f);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Amf3DecodeLevels)->Unit(benchmark::kMicrosecond);

void BM_Amf3EncodeLevels(benchmark::State& state) {
    std::vector<rt::Value> levels;
    std::size_t size = 0;
    for (const auto& f : levelFiles()) {
        // The values are what the decoder yields, and the size counted is that of the bytes they
        // came from, not of the bytes written below.
        levels.push_back(*rt::Amf3Reader::decode(f));
        size += f.size();
    }
    for (auto _ : state) {
        for (const auto& v : levels) {
            auto bytes = rt::Amf3Writer::encode(v);
            benchmark::DoNotOptimize(bytes);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Amf3EncodeLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
