// This game's instruction card. So far the engine's.
#pragma once

#include "tesselgrove/view/game/VGameInstructions.h"

namespace cobblewick {

class VGameInstructionsCB : public tesselgrove::VGameInstructions {
public:
    VGameInstructionsCB();
};

}  // namespace cobblewick
