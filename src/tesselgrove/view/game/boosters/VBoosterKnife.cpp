#include "tesselgrove/view/game/boosters/VBoosterKnife.h"

namespace tesselgrove {

VBoosterKnife::VBoosterKnife(const std::shared_ptr<VGame>& vgame) : VBoosterAnimation(vgame) {}

}  // namespace tesselgrove
