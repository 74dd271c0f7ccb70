// One armature of a skeleton description: its bones (parents before children), its slots in
// drawing order and its animations.
#pragma once

#include <string>
#include <vector>

#include "runtime/skeleton/AnimationData.h"
#include "runtime/skeleton/BoneData.h"
#include "runtime/skeleton/SlotData.h"

namespace rt {

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AnimationData> animations;

    // -1 when there is none of that name.
    int boneIndex(const std::string& name) const;
    int slotIndex(const std::string& name) const;
    const AnimationData* animation(const std::string& name) const;
};

}  // namespace rt
