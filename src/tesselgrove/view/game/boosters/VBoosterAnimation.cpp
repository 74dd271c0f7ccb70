#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"

#include "tesselgrove/view/game/VGame.h"

namespace tesselgrove {

VBoosterAnimation::VBoosterAnimation(const std::shared_ptr<VGame>& vgame) : _vgame(vgame) {
    setTouchable(false);
    setVisible(false);
}

}  // namespace tesselgrove
