// This game's broken box: the engine's, with the directions of the first two pieces exchanged.
#pragma once

#include "tesselgrove/view/game/animations/VKillBoxAnimation.h"

namespace cobblewick {

class VKillBoxAnimationCB : public tesselgrove::VKillBoxAnimation {
public:
    VKillBoxAnimationCB();
};

}  // namespace cobblewick
