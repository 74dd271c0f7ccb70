/*
 * Chooses and plays the effects for killed gems, reusing animation objects through pools. An
 * effect is taken from its pool, shown on the grid and given a store callback that hands it back
 * when it is done. The create methods supply this game's variants to those pools. init has to run
 * before the wrapper and square effects are requested, because it makes their pools.
 */
#include "cobblewick/view/game/VGemAnimationManagerCB.h"

#include <numbers>

#include "cobblewick/view/game/animations/VKillBombAnimationCB.h"
#include "cobblewick/view/game/animations/VKillBoxAnimationCB.h"
#include "cobblewick/view/game/animations/VKillKnifeAnimationCB.h"
#include "cobblewick/view/game/animations/VKillPanAnimationCB.h"
#include "cobblewick/view/game/animations/VKillWrapperAnimationCB.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/animations/VTransformSquareAnimation.h"
#include "tesselgrove/view/gems/VGem.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

using tesselgrove::AssetHelper;
using tesselgrove::VGrid;
using V = tesselgrove::GameVocabulary;

VGemAnimationManagerCB::VGemAnimationManagerCB(VGrid* vgrid) : VGemAnimationManager(vgrid) {}

VGemAnimationManagerCB::~VGemAnimationManagerCB() = default;

void VGemAnimationManagerCB::init() {
    // This pool is made last, so finding it set means init has already completed. Running again
    // would replace pools whose objects may still be playing.
    if (_transformSquarePool) return;
    VGemAnimationManager::init();
    // The factories capture a raw this, so the pools must not outlive the manager.
    _killWrapperPool = WrapperPool::make([this] { return createKillWrapperPool(); }, 2);
    _transformSquarePool = TransformSquarePool::make([this] { return createTransformSquareAnimation(); }, 2);
}

double VGemAnimationManagerCB::playTransformSquare(const std::shared_ptr<Gem>& gem, const std::shared_ptr<Gem>& from) {
    auto spark = _transformSquarePool->getObject();
    gridAddOrMakeVisible(spark);
    // The spark works out its own flight time from the two gems, and that value goes straight back
    // to the caller.
    return spark->playTransform(gem, from, storeBy(&VGemAnimationManagerCB::storeTransfromSquare));
}

void VGemAnimationManagerCB::playWrapperBroken(const std::shared_ptr<Gem>& gem, double time) {
    auto wrapper = _killWrapperPool->getObject();
    gridAddOrMakeVisible(wrapper);
    wrapper->playAt(gem->gridX, gem->gridY, time, storeBy(&VGemAnimationManagerCB::storeWrapper));
}

std::shared_ptr<tesselgrove::VKillBoxAnimation> VGemAnimationManagerCB::createKillBoxAnimation() {
    return std::make_shared<VKillBoxAnimationCB>();
}

void VGemAnimationManagerCB::killWithBomb(const Gem& gem, double) {
    // The spin keeps its own length whatever the step's die time.
    const double time = dieTimeOf(tesselgrove::TimeSet::DIE_TYPE_BOMB);
    auto bomb = takeAtCell(*_killBombPool, gem);
    bomb->play(time, storeBy(&VGemAnimationManagerCB::storeKillBomb));
    playSoundOnce(AssetHelper::SOUND_POWER_ZONE);
    playSoundOnce(AssetHelper::SOUND_BOMB);
}

void VGemAnimationManagerCB::killFromBomb(const Gem& trigger, VGem& vgem, double time) {
    // Position and combo power come from the gem that set off the kill, not from the one dying.
    vgem.dieBomb(VGrid::toPixels(trigger.gridX), VGrid::toPixels(trigger.gridY), time, trigger.comboPower);
}

// The burst gets twice the kill time: 0.3 plays for a nominal 0.6.
void VGemAnimationManagerCB::killWithPan(std::int32_t x, std::int32_t y, double time) { playPan(x, y, 2 * time, true); }

void VGemAnimationManagerCB::killWithPanBig(std::int32_t x, std::int32_t y, double time) {
    // Three bursts in one column: y = 4 plays at rows 3, 4 and 5. Rows are not limited to the
    // board, so y = 0 also plays one at -1. The doubling of time happens inside killWithPan, so
    // the plain time is passed.
    for (std::int32_t row = y - 1; row <= y + 1; ++row) killWithPan(x, row, time);
}

void VGemAnimationManagerCB::killWithPower(const Gem& gem, VGem& vgem, double time) {
    constexpr double pi = std::numbers::pi;
    const std::int32_t x = gem.gridX, y = gem.gridY;
    if (gem.power == V::POWER_COL) {
        // VKillKnifeAnimationCB::playLine takes exactly 0 as a row and any other angle as a
        // column, so the row calls must pass 0 itself.
        killWithKnife(pi / 2, x, y, time);
    } else if (gem.power == V::POWER_ROW) {
        killWithKnife(0, x, y, time);
    } else if (gem.power == V::POWER_ZONE_COL || gem.power == V::POWER_ZONE_ROW) {
        killWithKnife(pi / 2, x, y, time);
        killWithKnife(0, x, y, time);
        killWithPan(x, y, time);
    }
    // Runs for every power, including those that matched no branch and started no effect.
    vgem.dieImmediate();
}

std::unique_ptr<VGemAnimationManagerCB::BombPool> VGemAnimationManagerCB::createKillBombPool() {
    return BombPool::make([vgrid = _vgrid] { return std::make_shared<VKillBombAnimationCB>(vgrid); }, 2);
}

std::shared_ptr<tesselgrove::VKillKnifeAnimation> VGemAnimationManagerCB::createVKnifeAnimation() {
    return std::make_shared<VKillKnifeAnimationCB>(_vgrid);
}

std::unique_ptr<VGemAnimationManagerCB::PanPool> VGemAnimationManagerCB::createKillPanPool() {
    return PanPool::make(
        [vgrid = _vgrid] {
            auto pan = std::make_shared<VKillPanAnimationCB>(vgrid);
            // Called after construction, when virtual calls reach the overrides of
            // VKillPanAnimationCB; from a base constructor they would not.
            pan->init();
            return pan;
        },
        2);
}

// Makes a single animation for the factory of _killWrapperPool; the pool itself is made in init.
std::shared_ptr<tesselgrove::VKillWrapperAnimation> VGemAnimationManagerCB::createKillWrapperPool() {
    return std::make_shared<VKillWrapperAnimationCB>(_vgrid);
}

std::shared_ptr<tesselgrove::VTransformSquareAnimation> VGemAnimationManagerCB::createTransformSquareAnimation() {
    return std::make_shared<tesselgrove::VTransformSquareAnimation>(_vgrid);
}

void VGemAnimationManagerCB::storeTransfromSquare(const std::shared_ptr<VAnimation>& a) {
    // Must name the same pool that playTransformSquare took the object from.
    giveBack(*_transformSquarePool, a);
}

void VGemAnimationManagerCB::storeWrapper(const std::shared_ptr<VAnimation>& a) { giveBack(*_killWrapperPool, a); }

}  // namespace cobblewick
