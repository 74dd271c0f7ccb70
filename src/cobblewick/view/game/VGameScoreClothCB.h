// This game's score gauge, a cloth over the engine's bar. So far the engine's.
#pragma once

#include "tesselgrove/view/game/VGameScoreWater.h"

namespace cobblewick {

class VGameScoreClothCB : public tesselgrove::VGameScoreWater {
public:
    VGameScoreClothCB();
};

}  // namespace cobblewick
