/*
 * Gives the engine's moves panel this game's smoke pictures and re-centres the number after each
 * orientation change.
 */
#include "cobblewick/view/game/VGameLimitMovesCB.h"

#include <cmath>

#include "lib/ui/Image.h"
#include "tesselgrove/view/ui/TextField.h"

namespace cobblewick {

VGameLimitMovesCB::VGameLimitMovesCB(std::shared_ptr<tesselgrove::VGameHost> host)
    : VGameLimitMoves(std::move(host),
                      Smoke{{"booster_moves_button_1", "booster_moves_button_2", "booster_moves_button_3"}, 2, 3}) {}

void VGameLimitMovesCB::setOrientation(const std::string& o) {
    VGameLimitMoves::setOrientation(o);
    // Comes after the base call so this y stands. Heights of 100 and 41 give floor(29.5) + 3 = 32.
    _units->setY(std::floor((_background->height() - _units->boxHeight()) / 2) + 3);
}

}  // namespace cobblewick
