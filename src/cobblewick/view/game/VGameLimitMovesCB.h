// This game's moves panel. So far the engine's.
#pragma once

#include "tesselgrove/view/game/VGameLimitMoves.h"

namespace cobblewick {

class VGameLimitMovesCB : public tesselgrove::VGameLimitMoves {
public:
    VGameLimitMovesCB();
};

}  // namespace cobblewick
