// This game's kill animation manager: what this game's gem view asks of it besides the engine's,
// the wrapper-broken effect and the spark from a 2x2 square to the gem that gets its power. So
// far they time the gem view's change and draw nothing.
#pragma once

#include <memory>

#include "tesselgrove/view/game/VGemAnimationManager.h"

namespace tesselgrove {
class Gem;
}

namespace cobblewick {

class VGemAnimationManagerCB : public tesselgrove::VGemAnimationManager {
public:
    using tesselgrove::VGemAnimationManager::VGemAnimationManager;

    // The spark's flight time in seconds from `from` to `gem`: 0.4 + 0.05 per cell between them.
    virtual double playTransformSquare(const std::shared_ptr<tesselgrove::Gem>& gem,
                                       const std::shared_ptr<tesselgrove::Gem>& from);
    virtual void playWrapperBroken(const std::shared_ptr<tesselgrove::Gem>& gem, double time);
};

}  // namespace cobblewick
