// A broken box: three pieces fly apart from the origin, turning, growing and fading.
#pragma once

#include <array>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace tesselgrove {

class VKillBoxAnimation : public VAnimation {
public:
    VKillBoxAnimation();
    void play(double time, Done done) override;

protected:
    void complete();

    std::shared_ptr<rt::Image> _part1, _part2, _part3;
    Done _done;
    // The base direction of each piece: up to the right, down, up to the left.
    std::array<double, 3> ANGLES;
};

}  // namespace tesselgrove
