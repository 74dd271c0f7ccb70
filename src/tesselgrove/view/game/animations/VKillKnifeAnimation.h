// The base of the line sweeps; it shows nothing and never completes. Sweeps stay at the board
// view's origin and place their images in board pixels.
#pragma once

#include <cstdint>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace tesselgrove {

class VGrid;

class VKillKnifeAnimation : public VAnimation {
public:
    explicit VKillKnifeAnimation(VGrid* vgrid) : _vgrid(vgrid) {}
    // Rotation 0 sweeps row `y`, any other rotation column `x`.
    virtual void playLine(double rotation, std::int32_t x, std::int32_t y, double time, Done done);

protected:
    VGrid* _vgrid;  // not owned
};

}  // namespace tesselgrove
