// The level files levels_<n>.amf: each holds one AMF3 list of level records. The main files are
// joined from n = 0 and the event files from n = 10000, each up to the first missing number; the
// k-th record of the main list is level k + 1, of the event list level 10000 + k.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lib/Err.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace tesselgrove {

class LevelFiles {
public:
    static constexpr std::uint32_t MAIN_FIRST_FILE = 0;
    static constexpr std::uint32_t EVENT_FIRST_FILE = 10000;
    static constexpr std::uint32_t MAIN_FIRST_LEVEL = 1;
    static constexpr std::uint32_t EVENT_FIRST_LEVEL = 10000;

    // Gives a promise of one file by name ("levels_3.amf"): resolved with its bytes, or with its
    // value when the source decodes it already; rejected with an Err "load.fileMissing" (or that
    // code as text) when there is no such file, or with any other failure.
    using Loader = std::function<lib::Promise(const std::string& name)>;

    LevelFiles() = delete;

    static std::string baseName(std::uint32_t n) { return "levels_" + std::to_string(n); }
    static std::string fileName(std::uint32_t n) { return baseName(n) + ".amf"; }
    static std::uint32_t mainLevelId(std::size_t index) { return MAIN_FIRST_LEVEL + static_cast<std::uint32_t>(index); }
    static std::uint32_t eventLevelId(std::size_t index) {
        return EVENT_FIRST_LEVEL + static_cast<std::uint32_t>(index);
    }

    // Loads levels_<first>, levels_<first + 1>... one after the other and resolves with the joined
    // list of records once a file is missing. Any other failure of a file rejects: with the loader's
    // reason, or with an Err "load.fileInvalidData" (the file name as its data) for a file that is
    // not an AMF3 list.
    static lib::Promise join(const Loader& loader, std::uint32_t first);
    static lib::Promise joinMain(const Loader& loader) { return join(loader, MAIN_FIRST_FILE); }
    static lib::Promise joinEvent(const Loader& loader) { return join(loader, EVENT_FIRST_FILE); }

    // The same over decoded files held by base name ("levels_0" -> list), as the configuration
    // gives them; null with `error` set when a file is not a list.
    static rt::Value joinDecoded(const rt::Value& files, std::uint32_t first, std::shared_ptr<lib::Err>* error = nullptr);

    static bool isMissing(const rt::Value& reason);

private:
    static lib::Promise joinFrom(const Loader& loader, std::uint32_t n, rt::Value joined);
    // The records of one file's content (bytes are decoded), or null with `error` set.
    static rt::Value recordsOf(const rt::Value& content, const std::string& name, std::shared_ptr<lib::Err>& error);
};

}  // namespace tesselgrove
