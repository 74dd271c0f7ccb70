#include "cobblewick/view/game/boosters/VBoosterForkCB.h"

namespace cobblewick {

VBoosterForkCB::VBoosterForkCB(const std::shared_ptr<tesselgrove::VGame>& vgame)
    : tesselgrove::VBoosterFork(vgame) {}

}  // namespace cobblewick
