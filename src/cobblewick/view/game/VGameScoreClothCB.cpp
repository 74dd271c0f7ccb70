/*
 * Dresses the engine's score bar: the constructor tilts the graduations and adds the tip, setup
 * restyles the stars once the base has run, and updateTip moves the tip with the fill.
 */
#include "cobblewick/view/game/VGameScoreClothCB.h"

#include <algorithm>
#include <numbers>

#include "lib/ui/Image.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGameScoreStar.h"

namespace cobblewick {

VGameScoreClothCB::VGameScoreClothCB(std::shared_ptr<tesselgrove::VGameHost> host)
    : VGameScoreWater(std::move(host), Options{.bubbles = false, .glass = false}) {
    for (auto& graduation : _graduations) {
        graduation->setY(graduation->y() - 20);
        graduation->setRotation(graduation->rotation() + std::numbers::pi / 12);
    }
    _tip = std::make_shared<lib::Image>(_host->gridTexture("score_cloth_tip"));
    _tip->setY(-8);
    // Directly above the clipped fill, below whatever already lay over it.
    addChildAt(_tip, getChildIndex(_waterClip.get()) + 1);
    updateTip(fillWidth());
}

void VGameScoreClothCB::setup(std::shared_ptr<tesselgrove::Game> game) {
    VGameScoreWater::setup(std::move(game));
    for (auto& star : _stars) {
        star->setAlpha(1);
        star->setScale(0.5);
    }
}

void VGameScoreClothCB::updateTip(double width) {
    // A width of 300 puts the tip at 300; 600 leaves it at 560.
    if (_tip) _tip->setX(std::min(width, TIP_END));
}

}  // namespace cobblewick
