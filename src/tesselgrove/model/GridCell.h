// The fixed features of one board cell, as the level file gives them.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/ClassInfo.h"

namespace tesselgrove {

class GridCell : public rt::Instance {
    RT_CLASS(GridCell, "tesselgrove.model")

    static constexpr std::uint32_t GENERATOR_NONE = 0;
    static constexpr std::uint32_t GENERATOR_ALL = 1;
    static constexpr std::uint32_t GENERATOR_NORMAL_ONLY = 2;
    static constexpr std::uint32_t GENERATOR_OBJECTIVES_ONLY = 3;
    static constexpr std::uint32_t GENERATOR_PLATES_ONLY = 4;

    static constexpr std::uint32_t CONVEY_NONE = 0;
    static constexpr std::uint32_t CONVEY_E = 1;  // towards +x
    static constexpr std::uint32_t CONVEY_W = 2;  // towards -x
    static constexpr std::uint32_t CONVEY_N = 3;  // towards -y

    std::int32_t gridX = -1;
    std::int32_t gridY = -1;
    bool drop = false;
    std::uint32_t generator = GENERATOR_NONE;
    std::uint32_t convey = CONVEY_NONE;
    std::uint32_t bubbles = 0;
    std::uint32_t ice = 0;
    std::int32_t pX = -1;
    std::int32_t pY = -1;

    bool iceRemoved() const { return ice == 0; }
    std::int32_t conveyX() const { return convey == CONVEY_E ? 1 : convey == CONVEY_W ? -1 : 0; }
    std::int32_t conveyY() const { return convey == CONVEY_N ? -1 : 0; }
    // Both portal coordinates set: falling gems come from (pX, pY).
    bool hasPortal() const { return pX != -1 && pY != -1; }

    // A new cell with every field copied.
    std::shared_ptr<GridCell> clone() const;
    // The same, the clone and its count made by `alloc`, an allocator (of GridCell, rebound as it
    // needs).
    template <class Alloc>
    std::shared_ptr<GridCell> clone(const Alloc& alloc) const {
        return std::allocate_shared<GridCell>(alloc, *this);
    }
};

}  // namespace tesselgrove
