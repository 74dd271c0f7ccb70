// The ordered level ids that an episode plays through, with a completed flag per level and the
// index of the level to play next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"

namespace tesselgrove {

class LevelSet : public rt::Instance {
    RT_CLASS(LevelSet, "tesselgrove.model.levels")

    static constexpr std::string_view TYPE_MAIN = "main";
    static constexpr std::string_view TYPE_MAINTENANCE = "maintenance";
    static constexpr std::string_view TYPE_RESCUE = "rescue";

    std::string type{TYPE_MAINTENANCE};
    std::uint32_t currentIndex = 0;
    // By index; flags are only written up to currentIndex, in increasing order.
    std::vector<bool> completed;
    std::vector<std::uint32_t> levelIds;

    // currentIndex 0 and every existing flag false; the number of flags stays.
    void reset();
    // levelIds[currentIndex]; 0 when there is no such entry.
    std::uint32_t currentLevelId() const;
    // Resets, then walks the ids from the start: each id below the given one is completed; the
    // first id equal to it becomes the current one and ends the walk.
    void setCurrentLevelId(std::uint32_t levelId);
    // The id after the current one, or -1 when the current one is the last or the set is empty.
    std::int64_t nextLevelId() const;
    bool isMain() const { return type == TYPE_MAIN; }
    // The number of leading flags that are true.
    std::uint32_t totalCompleted() const;
    std::uint32_t totalLevels() const { return static_cast<std::uint32_t>(levelIds.size()); }
    bool isComplete() const { return totalCompleted() == totalLevels(); }
};

}  // namespace tesselgrove
