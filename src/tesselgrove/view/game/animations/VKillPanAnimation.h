// A zone burst at a cell. The engine's look: a pan pops up at the cell, shakes and fades, behind
// the gems. It stays at the board view's origin and places its images in board pixels; cells
// outside the board are allowed. Two-phase: construct, then init() makes the images through the
// most derived createImages.
#pragma once

#include <cstdint>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace tesselgrove {

class VGrid;

class VKillPanAnimation : public VAnimation {
public:
    explicit VKillPanAnimation(VGrid* vgrid) : _vgrid(vgrid) {}
    void init() { createImages(); }

    virtual void playAt(std::int32_t x, std::int32_t y, double time, Done done);

protected:
    virtual void createImages();
    // The pan at (px, py) plus a random offset of up to 0.4 cell on each axis.
    void shake(double px, double py);

    std::shared_ptr<rt::Image> _pan;
    VGrid* _vgrid;  // not owned
};

}  // namespace tesselgrove
