// Plays every level of the packaged level files with the headless bot, for N seeds each, and prints
// one JSON line per attempt: level, seed, won, score, stars, moves played, failure reason.
//
//   playlevels [--seeds N] [--first-seed S] [--level ID] [--boosters Q] [--booster-rate R]
//              [--continues C] [--fails F] [--record 1] [--pack DIR]
// With --record 1 every attempt's signals are recorded and the line carries the record's hash.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "lib/log/Log.h"
#include "support/bot/Bot.h"

namespace {

int usage() {
    std::cerr
        << "usage: playlevels [--seeds N] [--first-seed S] [--level ID] [--boosters Q] [--booster-rate R]"
           " [--continues C] [--fails F] [--record 1] [--pack DIR]\n";
    return 2;
}

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    double seeds = 10, firstSeed = 0, onlyLevel = 0, boosters = 0, boosterRate = 0.1, continues = 0, fails = 0, record = 0;
    std::string packDir = LEVELS_PACKAGE_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        double* target = arg == "--seeds"          ? &seeds
                         : arg == "--first-seed"   ? &firstSeed
                         : arg == "--level"        ? &onlyLevel
                         : arg == "--boosters"     ? &boosters
                         : arg == "--booster-rate" ? &boosterRate
                         : arg == "--continues"    ? &continues
                         : arg == "--fails"        ? &fails
                         : arg == "--record"       ? &record
                                                   : nullptr;
        if (arg == "--pack") {
            packDir = value;
            continue;
        }
        if (!target || !number(value, *target)) return usage();
    }

    // The results on the standard output; the runner's warnings (a bound hit) on the error output.
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_WARN;
    lib::Log::logListener = [](const std::string& line) { std::cerr << line << "\n"; };
    std::vector<bot::PackLevel> levels;
    try {
        levels = bot::loadPack(packDir);
    } catch (const std::exception& e) {
        std::cerr << "playlevels: " << e.what() << "\n";
        return 1;
    }
    if (levels.empty()) {
        std::cerr << "playlevels: no level files in " << packDir << "\n";
        return 1;
    }
    for (const auto& level : levels) {
        if (onlyLevel > 0 && level.id != static_cast<std::uint32_t>(onlyLevel)) continue;
        const bot::ReadLevel read = bot::readLevel(level.record, level.id);
        for (std::uint32_t n = 0; n < static_cast<std::uint32_t>(seeds); ++n) {
            bot::PlayOptions options;
            options.seed = static_cast<std::uint32_t>(firstSeed) + n;
            options.boosters = static_cast<std::uint32_t>(boosters);
            options.boosterRate = boosterRate;
            options.continues = static_cast<std::uint32_t>(continues);
            options.fails = static_cast<std::uint32_t>(fails);
            options.record = record > 0;
            options.board = false;  // not printed
            const bot::PlayResult r = bot::playLevel(read, level.id, options);
            rt::Value line = rt::Value::object({{"level", level.id}, {"seed", options.seed}});
            const rt::Value fields = r.toValue();
            for (const auto& [key, v] : fields.asObject()) line.set(key, v);
            if (options.record) line.set("recordHash", std::to_string(r.recordHash));
            std::cout << line.toJSON() << "\n";
        }
    }
    return 0;
}
