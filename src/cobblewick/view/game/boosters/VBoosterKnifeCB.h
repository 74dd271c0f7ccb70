// This game's knife booster animation. So far the engine's.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterKnife.h"

namespace cobblewick {

class VBoosterKnifeCB : public tesselgrove::VBoosterKnife {
public:
    explicit VBoosterKnifeCB(const std::shared_ptr<tesselgrove::VGame>& vgame);
};

}  // namespace cobblewick
