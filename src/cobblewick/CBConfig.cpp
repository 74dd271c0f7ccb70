/*
 * Writes this game's values into static settings of the engine, so code that reads them afterwards
 * gets these.
 */
#include "cobblewick/CBConfig.h"

#include "tesselgrove/TQ.h"
#include "tesselgrove/view/game/VGameInstructions.h"

namespace cobblewick {

void CBConfig::init() {
    tesselgrove::TQ::MOVES_BLINK = 3;
    tesselgrove::TQ::ENABLE_4_SQUARE = true;
    tesselgrove::TQ::MAX_MOVES_WITH_SPECIAL_MOVES = 2;
    tesselgrove::VGameInstructions::COLOR = 0x502277;
}

}  // namespace cobblewick
