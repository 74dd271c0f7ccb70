// This game's board view: the engine's, made of this game's gem views, kill animation manager
// and ice views.
#pragma once

#include "tesselgrove/view/game/VGrid.h"

namespace cobblewick {

class VGridCB : public tesselgrove::VGrid {
protected:
    std::shared_ptr<tesselgrove::VGem> createVGem() override;
    std::shared_ptr<tesselgrove::VGemAnimationManager> createVGemAnimationManager() override;
    std::shared_ptr<tesselgrove::VIce> createVIce() override;
};

}  // namespace cobblewick
