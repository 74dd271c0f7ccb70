// The engine's settings; the game's own configuration overrides some of them at start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesselgrove {

class TQConfig {
public:
    TQConfig() = delete;

    // The highest episode id of each track atlas, in track order.
    static inline std::vector<std::uint32_t> TRACK_EPISODES = {43, 99};

    // "track_<k>" for the first k, counted from 1, whose bound covers the episode; none past the
    // last bound.
    static std::optional<std::string> trackAtlas(std::uint32_t episodeId);
};

}  // namespace tesselgrove
