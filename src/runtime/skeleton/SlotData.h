// A slot of a skeleton description: a picture (an atlas region) carried by a bone, placed by its
// pivot at an offset in the bone's space. Slots are drawn in the armature's slot order.
#pragma once

#include <string>

namespace rt {

struct SlotData {
    std::string name;
    int bone = 0;        // index in the armature's bone list
    std::string region;  // empty: shows nothing
    double x = 0, y = 0, rotation = 0;
    // The point of the region's frame that sits at the slot's place, in the region's points.
    double pivotX = 0, pivotY = 0;
    double alpha = 1;
};

}  // namespace rt
