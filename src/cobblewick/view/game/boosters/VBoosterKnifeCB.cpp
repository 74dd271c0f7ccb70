#include "cobblewick/view/game/boosters/VBoosterKnifeCB.h"

namespace cobblewick {

VBoosterKnifeCB::VBoosterKnifeCB(const std::shared_ptr<tesselgrove::VGame>& vgame)
    : tesselgrove::VBoosterKnife(vgame) {}

}  // namespace cobblewick
