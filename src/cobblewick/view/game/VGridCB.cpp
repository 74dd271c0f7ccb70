/*
 * Factory overrides through which the engine's board gets this game's gems, ice and kill effects.
 */
#include "cobblewick/view/game/VGridCB.h"

#include "cobblewick/view/game/VGemAnimationManagerCB.h"
#include "cobblewick/view/gems/VGemCB.h"
#include "cobblewick/view/gems/VIceCB.h"

namespace cobblewick {

std::shared_ptr<tesselgrove::VGem> VGridCB::createVGem() { return std::make_shared<VGemCB>(); }

std::shared_ptr<tesselgrove::VGemAnimationManager> VGridCB::createVGemAnimationManager() {
    // The manager gets a raw pointer to this grid, so it must not use it after the grid is gone.
    return std::make_shared<VGemAnimationManagerCB>(this);
}

std::shared_ptr<tesselgrove::VIce> VGridCB::createVIce() { return std::make_shared<VIceCB>(); }

}  // namespace cobblewick
