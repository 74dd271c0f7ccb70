// This game's board view. So far the engine's.
#pragma once

#include "tesselgrove/view/game/VGrid.h"

namespace cobblewick {

class VGridCB : public tesselgrove::VGrid {
public:
    VGridCB();
};

}  // namespace cobblewick
