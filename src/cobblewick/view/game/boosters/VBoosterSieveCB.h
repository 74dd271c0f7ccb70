// This game's sieve booster animation. So far the engine's.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterSieve.h"

namespace cobblewick {

class VBoosterSieveCB : public tesselgrove::VBoosterSieve {
public:
    explicit VBoosterSieveCB(const std::shared_ptr<tesselgrove::VGame>& vgame);
};

}  // namespace cobblewick
