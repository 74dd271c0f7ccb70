// This game's ice view: broken ice cracks, then falls, shrinks and turns away.
#pragma once

#include "tesselgrove/view/gems/VIce.h"

namespace cobblewick {

class VIceCB : public tesselgrove::VIce {
public:
    void die(double time) override;
};

}  // namespace cobblewick
