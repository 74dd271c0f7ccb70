// This game's broken wrapper: three pieces fly 30 px apart from the cell's centre and fade.
#pragma once

#include <array>
#include <vector>

#include "tesselgrove/view/game/animations/VKillWrapperAnimation.h"

namespace lib {
class Image;
}

namespace cobblewick {

class VKillWrapperAnimationCB : public tesselgrove::VKillWrapperAnimation {
public:
    explicit VKillWrapperAnimationCB(tesselgrove::VGrid* vgrid);
    void playAt(std::int32_t x, std::int32_t y, double time, Done complete) override;

protected:
    std::vector<std::shared_ptr<lib::Image>> _parts;
    // Up, down to the right, down to the left.
    std::array<double, 3> _angles;
};

}  // namespace cobblewick
