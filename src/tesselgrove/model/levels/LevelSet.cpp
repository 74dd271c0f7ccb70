/*
 * Tracks progress through an ordered list of level ids with an index and a list of flags, both
 * rebuilt whenever a current id is chosen.
 */
#include "tesselgrove/model/levels/LevelSet.h"

#include <algorithm>

namespace tesselgrove {

RT_DEFINE_CLASS(LevelSet, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "type,currentIndex,completed,levelIds"}});
    RT_VARIABLE(type);
    RT_VARIABLE(currentIndex);
    RT_VARIABLE(completed);
    RT_VARIABLE(levelIds);
    c.accessor("currentLevelId", &LevelSet::currentLevelId, &LevelSet::setCurrentLevelId);
}

void LevelSet::reset() {
    currentIndex = 0;
    std::fill(completed.begin(), completed.end(), false);
}

std::uint32_t LevelSet::currentLevelId() const {
    return currentIndex < levelIds.size() ? levelIds[currentIndex] : 0;
}

void LevelSet::setCurrentLevelId(std::uint32_t levelId) {
    reset();
    for (std::size_t i = 0; i < levelIds.size(); ++i) {
        if (levelIds[i] < levelId) {
            // Flags grow only as far as needed, so there may be fewer than ids. With ids 10, 20,
            // 30, choosing 30 gives two true flags and index 2.
            if (completed.size() <= i) completed.resize(i + 1, false);
            completed[i] = true;
        } else if (levelIds[i] == levelId) {
            currentIndex = static_cast<std::uint32_t>(i);
            break;
        }
    }
}

// The signed 64-bit result keeps -1 apart from all 32-bit ids.
std::int64_t LevelSet::nextLevelId() const {
    std::size_t next = static_cast<std::size_t>(currentIndex) + 1;
    return next < levelIds.size() ? static_cast<std::int64_t>(levelIds[next]) : -1;
}

std::uint32_t LevelSet::totalCompleted() const {
    // Flags true, true, false, true count as 2.
    auto firstFalse = std::find(completed.begin(), completed.end(), false);
    return static_cast<std::uint32_t>(firstFalse - completed.begin());
}

}  // namespace tesselgrove
