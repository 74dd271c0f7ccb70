#include "cobblewick/view/game/VGemAnimationManagerCB.h"

#include <cmath>

#include "tesselgrove/model/Gem.h"

namespace cobblewick {

double VGemAnimationManagerCB::playTransformSquare(const std::shared_ptr<tesselgrove::Gem>& gem,
                                                   const std::shared_ptr<tesselgrove::Gem>& from) {
    return 0.4 + 0.05 * std::hypot(gem->gridX - from->gridX, gem->gridY - from->gridY);
}

void VGemAnimationManagerCB::playWrapperBroken(const std::shared_ptr<tesselgrove::Gem>&, double) {}

}  // namespace cobblewick
