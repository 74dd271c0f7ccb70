// JSON reading into values and writing of values, as MB/s of JSON text, on the pack's own files
// (the config, the language files, the level sources), on a store-sized record of a player and on
// about 1 MB of nested objects and arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Documents.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The .json files under a content folder, in name order.
std::vector<std::string> contentFiles(const fs::path& dir) {
    std::vector<fs::path> paths;
    for (const auto& f : fs::recursive_directory_iterator(fs::path(CONTENT_DIR) / dir))
        if (f.is_regular_file() && f.path().extension() == ".json") paths.push_back(f.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const auto& p : paths) texts.push_back(readFile(p));
    return texts;
}

// What a player's store holds after a long game: a record per level played, counters, a
// message box with longer texts (quotes, escapes and non-ASCII), times in milliseconds.
std::string storeText() {
    rt::Value levels = rt::Value::object();
    for (int i = 1; i <= 1500; ++i)
        levels.set(std::to_string(i), rt::Value::object({{"stars", i % 4},
                                                         {"score", 12000 + 37 * i},
                                                         {"tries", 1 + i % 9},
                                                         {"best", 0.25 * i + 0.125},
                                                         {"won", i % 5 != 0},
                                                         {"at", 1.766e12 + 61013.0 * i}}));
    rt::Value messages = rt::Value::array();
    for (int i = 0; i < 300; ++i)
        messages.push(rt::Value::object({{"id", "m" + std::to_string(i)},
                                         {"from", "Fr\xc3\xa9\x64\xc3\xa9rique \xe2\x98\x85 " + std::to_string(i)},
                                         {"text", "Here are \"5 lives\" for you!\nSee you on level " +
                                                      std::to_string(i) + "\t\\o/"},
                                         {"gift", i % 3 == 0 ? rt::Value(nullptr) : rt::Value(i % 7)}}));
    rt::Value store = rt::Value::object({{"version", 7},
                                         {"player", "p-4f1c9a"},
                                         {"bucks", 1250},
                                         {"lives", 5},
                                         {"boosters", rt::Value::object({{"bomb", 3}, {"fork", 0}, {"moves", 12}})},
                                         {"levels", levels},
                                         {"messages", messages}});
    return store.toJSON();
}

struct Corpus {
    const char* name;
    std::vector<std::string> texts;
};

const std::vector<Corpus>& corpora() {
    static const std::vector<Corpus> all = {
        {"config", contentFiles("config")},
        {"lang", contentFiles("lang")},
        {"levels", contentFiles("levels")},
        {"store", {storeText()}},
        {"nested1MB", {bench::makeDocument(1024 * 1024).toJSON()}},
    };
    return all;
}

std::size_t sizeOf(const std::vector<std::string>& texts) {
    std::size_t n = 0;
    for (const auto& t : texts) n += t.size();
    return n;
}

void BM_JsonParse(benchmark::State& state) {
    const Corpus& c = corpora()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.name);
    for (auto _ : state)
        for (const auto& t : c.texts) {
            auto v = rt::Value::parseJSON(t);
            if (!v) state.SkipWithError("malformed");
            benchmark::DoNotOptimize(v);
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeOf(c.texts)));
}
BENCHMARK(BM_JsonParse)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Written bytes per second; the values are what the parse gives.
void BM_JsonWrite(benchmark::State& state) {
    const Corpus& c = corpora()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.name);
    std::vector<rt::Value> values;
    for (const auto& t : c.texts) values.push_back(*rt::Value::parseJSON(t));
    std::size_t size = 0;
    for (auto _ : state) {
        size = 0;
        for (const auto& v : values) {
            std::string text = v.toJSON();
            size += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_JsonWrite)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
