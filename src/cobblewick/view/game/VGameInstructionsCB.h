// This game's instruction card: the engine's card in this game's text colour.
#pragma once

#include <memory>

#include "tesselgrove/view/game/VGameInstructions.h"

namespace cobblewick {

class VGameInstructionsCB : public tesselgrove::VGameInstructions {
public:
    explicit VGameInstructionsCB(std::shared_ptr<tesselgrove::VGameHost> host);
};

}  // namespace cobblewick
