#include "tesselgrove/view/game/boosters/VBoosterSieve.h"

namespace tesselgrove {

VBoosterSieve::VBoosterSieve(const std::shared_ptr<VGame>& vgame) : VBoosterAnimation(vgame) {}

}  // namespace tesselgrove
