// The registry of the run: the services and tables that the engine's views and controllers
// share, set up by the game's main controller before any view exists.
#pragma once

#include <cstdint>
#include <memory>

#include "tesselgrove/model/TimeSet.h"

namespace tesselgrove {

class AssetHelper;

class TQ {
public:
    TQ() = delete;

    // The one asset helper of the run.
    static inline std::shared_ptr<AssetHelper> assetHelper;
    // The registry's durations table.
    static inline std::shared_ptr<TimeSet> timeSet = std::make_shared<TimeSet>(1);
    // The moves counter blinks at most this many moves before the end (and within the last 20 %).
    static inline std::uint32_t MOVES_BLINK = 5;
    // Two-by-two squares of one kind match, in every level played.
    static inline bool ENABLE_4_SQUARE = false;
    // The moves played up to which a board whose only moves are special ones is handed to the
    // player rather than reshuffled.
    static inline std::uint32_t MAX_MOVES_WITH_SPECIAL_MOVES = 0;
};

}  // namespace tesselgrove
