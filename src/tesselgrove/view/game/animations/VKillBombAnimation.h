// A colour bomb's burst: a star that spins up, grows and flashes out. The manager places it at the
// cell's centre. This look spins five turns over three times the given time.
#pragma once

#include "runtime/tween/Ease.h"
#include "tesselgrove/view/game/animations/VAnimation.h"

namespace lib {
class Image;
}

namespace tesselgrove {

class VGrid;

class VKillBombAnimation : public VAnimation {
public:
    explicit VKillBombAnimation(VGrid* vgrid);
    void play(double time, Done done) override;

protected:
    // From scale 0, rotation 0 and alpha 1 over `length`: turns to `rotation` under `ease`, grows to
    // scale 1 over its first 0.4 (cubic ease-in) and flashes out (scale 3, alpha 0, cubic ease-in)
    // over its last 0.2; then `done` with the burst.
    void spin(double length, double rotation, rt::EaseFunction ease, Done done);

    VGrid* _vgrid;  // not owned
    std::shared_ptr<lib::Image> _center;
};

}  // namespace tesselgrove
