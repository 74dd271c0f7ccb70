// This game's level-complete overlay. So far the engine's.
#pragma once

#include "tesselgrove/view/game/VGameComplete.h"

namespace cobblewick {

class VGameCompleteCB : public tesselgrove::VGameComplete {
public:
    explicit VGameCompleteCB(std::shared_ptr<tesselgrove::VGrid> vgrid);
};

}  // namespace cobblewick
