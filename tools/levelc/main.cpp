// levelc: compiles level sources into a level file.
//   levelc -o <levels_<n>.amf> <level.json>...
// Each source holds one level record; the output holds the AMF3 list of them in the order given.
// Any bad record fails with a message naming the source and the field, and leaves no output.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "levelc/LevelCompiler.h"

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            out = argv[++i];
        else
            sources.push_back(arg);
    }
    if (out.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: levelc -o <levels_<n>.amf> <level.json>...\n");
        return 2;
    }

    // A stale file from an earlier run must not stand in for sources that no longer compile.
    std::error_code ec;
    std::filesystem::remove(out, ec);

    levelc::LevelCompiler::Result result = levelc::LevelCompiler::compileFiles(sources);
    if (!result.ok()) {
        for (const auto& error : result.errors) std::fprintf(stderr, "levelc: %s\n", error.c_str());
        std::fprintf(stderr, "levelc: %s not written: %zu problem(s)\n", out.c_str(), result.errors.size());
        return 1;
    }
    std::string error;
    if (!levelc::LevelCompiler::writeFile(out, *result.amf, &error)) {
        std::fprintf(stderr, "levelc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
