// Swings a target about its centre with falling amplitude, then puts its position, pivot and
// rotation back exactly as they were. The shake lasts 2 x time / iterations x (1 + 1/2 + ... +
// 1/iterations) seconds.
#pragma once

#include <cstdint>
#include <numbers>

#include "lib/ui/OnceAnimation.h"

namespace lib {

class OnceAnimationPivotShake : public OnceAnimation {
public:
    OnceAnimationPivotShake(std::shared_ptr<rt::DisplayObject> target, double time = 0.3,
                            double maxAngle = std::numbers::pi / 36, std::uint32_t iterations = 3);

    // A running shake is returned unchanged; else a new one from the target's current state.
    std::shared_ptr<rt::Animation> play() override;

    double maxAngle;
    std::uint32_t iterations;
};

}  // namespace lib
