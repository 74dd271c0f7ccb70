// This game's colour-bomb burst: ten turns for every second of its length, ending with it.
#pragma once

#include "tesselgrove/view/game/animations/VKillBombAnimation.h"

namespace cobblewick {

class VKillBombAnimationCB : public tesselgrove::VKillBombAnimation {
public:
    using tesselgrove::VKillBombAnimation::VKillBombAnimation;
    void play(double time, Done done) override;
};

}  // namespace cobblewick
