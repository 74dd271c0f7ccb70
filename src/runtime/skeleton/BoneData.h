// A bone of a skeleton description: its place in the bone tree and its setup pose, relative to
// its parent (degrees, clockwise on screen).
#pragma once

#include <string>

namespace rt {

struct BoneData {
    std::string name;
    // Index of the parent in the armature's bone list (parents come first), -1 for a root.
    int parent = -1;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

}  // namespace rt
