#include "cobblewick/view/game/boosters/VBoosterSieveCB.h"

namespace cobblewick {

VBoosterSieveCB::VBoosterSieveCB(const std::shared_ptr<tesselgrove::VGame>& vgame)
    : tesselgrove::VBoosterSieve(vgame) {}

}  // namespace cobblewick
