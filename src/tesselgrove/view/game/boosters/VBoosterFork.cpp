#include "tesselgrove/view/game/boosters/VBoosterFork.h"

namespace tesselgrove {

VBoosterFork::VBoosterFork(const std::shared_ptr<VGame>& vgame) : VBoosterAnimation(vgame) {}

}  // namespace tesselgrove
