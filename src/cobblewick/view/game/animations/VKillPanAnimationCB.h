// This game's zone burst: fifteen pins fly from the cell toward the four diagonal points four cells
// away (beyond the board's edge for most cells) and four light rays grow toward them.
#pragma once

#include <vector>

#include "tesselgrove/view/game/animations/VKillPanAnimation.h"

namespace lib {
class Image;
}

namespace cobblewick {

class VKillPanAnimationCB : public tesselgrove::VKillPanAnimation {
public:
    using tesselgrove::VKillPanAnimation::VKillPanAnimation;
    void playAt(std::int32_t x, std::int32_t y, double time, Done done) override;

    // In the shuffled order that decides each pin's corner for the object's life.
    std::vector<std::shared_ptr<lib::Image>> pins;
    std::vector<std::shared_ptr<lib::Image>> light;

protected:
    void createImages() override;
};

}  // namespace cobblewick
