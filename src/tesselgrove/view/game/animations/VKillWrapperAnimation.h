// The base of a broken wrapper's effect: it shows nothing and completes at once.
#pragma once

#include <cstdint>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace tesselgrove {

class VGrid;

class VKillWrapperAnimation : public VAnimation {
public:
    explicit VKillWrapperAnimation(VGrid* vgrid) : _vgrid(vgrid) {}
    virtual void playAt(std::int32_t x, std::int32_t y, double time, Done complete);

protected:
    VGrid* _vgrid;  // not owned
};

}  // namespace tesselgrove
