// This game's line sweep: rows from left to right and columns from bottom to top, a screen-blended
// beam, and a knife that fades before the beam narrows away.
#pragma once

#include "tesselgrove/view/game/animations/VKillKnifeAnimationPN.h"

namespace cobblewick {

class VKillKnifeAnimationCB : public tesselgrove::VKillKnifeAnimationPN {
public:
    explicit VKillKnifeAnimationCB(tesselgrove::VGrid* vgrid);
    void playLine(double rotation, std::int32_t x, std::int32_t y, double time, Done done) override;
};

}  // namespace cobblewick
