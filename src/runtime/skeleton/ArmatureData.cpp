/*
 * Finds bones, slots and animations by name with a linear search that returns the first match.
 */
#include "runtime/skeleton/ArmatureData.h"

namespace rt {

namespace {
template <class List>
int indexOf(const List& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

int ArmatureData::boneIndex(const std::string& n) const { return indexOf(bones, n); }
int ArmatureData::slotIndex(const std::string& n) const { return indexOf(slots, n); }

const AnimationData* ArmatureData::animation(const std::string& n) const {
    const int i = indexOf(animations, n);
    // Points into the `animations` vector, so it holds only until that vector changes or is
    // destroyed.
    return i < 0 ? nullptr : &animations[static_cast<std::size_t>(i)];
}

}  // namespace rt
