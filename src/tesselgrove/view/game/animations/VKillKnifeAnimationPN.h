// The engine's line sweep: a knife runs along a row (left to right) or a column (top to bottom)
// with a beam of light growing behind it, which then narrows away.
#pragma once

#include "runtime/display/Point.h"
#include "tesselgrove/view/game/animations/VKillKnifeAnimation.h"

namespace rt {
class Timeline;
}

namespace tesselgrove {

class VKillKnifeAnimationPN : public VKillKnifeAnimation {
public:
    explicit VKillKnifeAnimationPN(VGrid* vgrid);
    void playLine(double rotation, std::int32_t x, std::int32_t y, double time, Done done) override;

protected:
    // Sets the knife's picture and pivot for a row or a column, turns the light along it at scale
    // (0, lightScaleY) and puts both at `from`.
    void place(bool row, rt::Point knifePivot, double lightScaleY, rt::Point from);
    // A timeline that calls `done` with the sweep at its end, holding, over `time` with a cubic
    // ease-out, the knife's run to `to` and the beam's growth to `beam` px.
    std::shared_ptr<rt::Timeline> sweep(rt::Point to, double beam, double time, Done done);

    std::shared_ptr<rt::Image> _light, _knife;
};

}  // namespace tesselgrove
