#include "tesselgrove/view/game/VGemAnimationManager.h"

#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/view/gems/VGem.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

void VGemAnimationManager::resetSounds() { _soundsPlayed.clear(); }

void VGemAnimationManager::playSoundOnce(const std::string& name) {
    if (!_soundsPlayed.insert(name).second) return;
    if (TQ::assetHelper) TQ::assetHelper->playSound(name);
}

void VGemAnimationManager::transform(VGem& vgem) {
    if (!vgem.gem) return;
    const bool wrapped = vgem.hasWrapper();
    const auto gem = vgem.gem;
    vgem.transform(gem->transformPowerFrom.lock());
    if (wrapped && !gem->isWrapped()) playSoundOnce(AssetHelper::SOUND_WRAPPER);
}

void VGemAnimationManager::kill(VGem& vgem, double dieTime, double) { vgem.die(dieTime); }

}  // namespace tesselgrove
