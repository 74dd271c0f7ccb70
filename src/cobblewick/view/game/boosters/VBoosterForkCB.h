// This game's fork booster animation. So far the engine's.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterFork.h"

namespace cobblewick {

class VBoosterForkCB : public tesselgrove::VBoosterFork {
public:
    explicit VBoosterForkCB(const std::shared_ptr<tesselgrove::VGame>& vgame);
};

}  // namespace cobblewick
