// A named animation of an armature: keyframes per bone (offsets from the setup pose) and per
// slot (the region shown and its opacity), its length, default fade-in time and play count.
#pragma once

#include <string>
#include <vector>

namespace rt {

// How a keyframe's values run towards the next keyframe's.
enum class KeyframeEase { Linear, In, Out, InOut };

struct AnimationData {
    struct BoneFrame {
        double time = 0;
        // Added to the setup pose (scales multiply it).
        double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        KeyframeEase ease = KeyframeEase::Linear;
    };
    struct SlotFrame {
        double time = 0;
        std::string region;  // held until the next keyframe
        double alpha = 1;
        KeyframeEase ease = KeyframeEase::Linear;
    };
    struct BoneTimeline {
        int bone = 0;
        std::vector<BoneFrame> frames;  // times strictly increasing
    };
    struct SlotTimeline {
        int slot = 0;
        std::vector<SlotFrame> frames;
    };

    std::string name;
    double duration = 0;    // seconds of one play
    double fadeInTime = 0;  // seconds
    int playTimes = 1;      // 0: endless
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

// The eased share of the way from one keyframe to the next, for a linear share in [0, 1].
double easeKeyframe(KeyframeEase ease, double ratio);

}  // namespace rt
