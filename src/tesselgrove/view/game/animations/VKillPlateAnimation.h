// A broken plate: two pieces fly down to the left and down to the right, turning, growing and
// fading.
#pragma once

#include <array>
#include <numbers>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace tesselgrove {

class VKillPlateAnimation : public VAnimation {
public:
    static constexpr std::array<double, 2> DIRECTIONS{3 * std::numbers::pi / 4, std::numbers::pi / 4};
    static constexpr std::array<double, 2> ROTATIONS{-std::numbers::pi / 4, std::numbers::pi / 4};

    VKillPlateAnimation();
    void play(double time, Done done) override;

protected:
    void complete();

    std::shared_ptr<rt::Image> _part1, _part2;
    Done _done;
};

}  // namespace tesselgrove
