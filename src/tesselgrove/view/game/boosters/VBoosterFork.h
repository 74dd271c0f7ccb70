// The fork booster's animation. So far only its base's showing and hiding.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"

namespace tesselgrove {

class VBoosterFork : public VBoosterAnimation {
public:
    explicit VBoosterFork(const std::shared_ptr<VGame>& vgame);
};

}  // namespace tesselgrove
