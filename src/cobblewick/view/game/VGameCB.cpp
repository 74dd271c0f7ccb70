/*
 * Supplies this game's panels and booster animations through the engine's factory methods, and
 * adjusts the menu button after the engine's own resize. The adjustment starts from the scale and
 * positions that resize leaves and measures its offsets in mScale, so the base call must come
 * first. The booster animations are given the screen itself.
 */
#include "cobblewick/view/game/VGameCB.h"

#include "cobblewick/view/game/VGameCompleteCB.h"
#include "cobblewick/view/game/VGameFrameCB.h"
#include "cobblewick/view/game/VGameInstructionsCB.h"
#include "cobblewick/view/game/VGameLimitMovesCB.h"
#include "cobblewick/view/game/VGameScoreClothCB.h"
#include "cobblewick/view/game/VGridCB.h"
#include "cobblewick/view/game/boosters/VBoosterForkCB.h"
#include "cobblewick/view/game/boosters/VBoosterKnifeCB.h"
#include "cobblewick/view/game/boosters/VBoosterSieveCB.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGameMenuButton.h"
#include "tesselgrove/view/game/VGameObjectives.h"

namespace cobblewick {

using namespace tesselgrove;

VGameCB::VGameCB(std::shared_ptr<VGameHost> host) : VGame(std::move(host)) {}

void VGameCB::resize() {
    VGame::resize();
    const VGameHost& h = *_host;
    const double m = h.mScale;
    auto& menu = *_vmenu;
    // A factor on the current scale, so it may be applied only once per call: twice would turn 1
    // into 0.49. It comes before the placing, which uses the menu's height.
    menu.setScale(menu.scaleX() * MENU_SCALE);
    if (h.orientation == VGameHost::LANDSCAPE_EXTENDED) {
        // Sits 6 units below the padded bottom edge, where plain landscape stays 6 above it: with
        // height 800, no padding, a menu 70 high and m 1, y is 736 here and 724 there.
        menu.setPosition(-10 * m, h.height - h.spacing.paddingB - menu.height() + 6 * m);
    } else if (h.orientation == VGameHost::LANDSCAPE) {
        menu.setPosition(6 * m, h.height - h.spacing.paddingB - menu.height() - 6 * m);
    } else {
        menu.setX(h.spacing.paddingL + 3 * m);
        // The width test comes first to keep a screen with no width out of the division. A 480 by
        // 800 screen gives about 1.67 and counts as tall; 600 by 800 gives 1.33 and doesn't.
        if (h.width > 0 && h.height / h.width >= TALL_RATIO) {
            menu.setY(_vscore->y() - _vobjectives->layoutHeight() - menu.height() - 23 * m);
        } else {
            // The gauge moves right while the menu goes to its left, with half the menu's height
            // above the gauge's y. This replaces the x set before the test.
            _vscore->setX(_vscore->x() + 10 * m);
            menu.setPosition(-10 * m, _vscore->y() - half(menu.height()));
        }
    }
}

std::shared_ptr<VBoosterAnimation> VGameCB::createVBoosterFork() {
    return std::make_shared<VBoosterForkCB>(std::static_pointer_cast<VGame>(self()));
}
std::shared_ptr<VBoosterAnimation> VGameCB::createVBoosterKnife() {
    return std::make_shared<VBoosterKnifeCB>(std::static_pointer_cast<VGame>(self()));
}
std::shared_ptr<VBoosterAnimation> VGameCB::createVBoosterSieve() {
    return std::make_shared<VBoosterSieveCB>(std::static_pointer_cast<VGame>(self()));
}
std::shared_ptr<VGameLimitMoves> VGameCB::createVGameLimitMoves() {
    return std::make_shared<VGameLimitMovesCB>(_host);
}
std::shared_ptr<VGameFrame> VGameCB::createVFrame() {
    return std::make_shared<VGameFrameCB>(_host);
}
std::shared_ptr<VGameInstructions> VGameCB::createVGameInstructions() {
    return std::make_shared<VGameInstructionsCB>(_host);
}
std::shared_ptr<VGrid> VGameCB::createVGrid() {
    return std::make_shared<VGridCB>();
}
std::shared_ptr<VGameComplete> VGameCB::createVGameComplete() {
    // Hands over the grid held at this moment, so _vgrid must be set before the overlay is made.
    return std::make_shared<VGameCompleteCB>(_host, _vgrid);
}
std::shared_ptr<VGameScore> VGameCB::createVGameScore() {
    return std::make_shared<VGameScoreClothCB>(_host);
}

}  // namespace cobblewick
