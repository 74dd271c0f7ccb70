/*
 * Finds an episode's track atlas: with bounds 43 and 99, episode 44 gives "track_2".
 */
#include "tesselgrove/TQConfig.h"

namespace tesselgrove {

std::optional<std::string> TQConfig::trackAtlas(std::uint32_t episodeId) {
    for (std::size_t k = 0; k < TRACK_EPISODES.size(); ++k)
        if (TRACK_EPISODES[k] >= episodeId) return "track_" + std::to_string(k + 1);
    return std::nullopt;
}

}  // namespace tesselgrove
