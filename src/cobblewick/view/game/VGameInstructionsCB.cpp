/*
 * Hands the host to the engine's card and adds nothing else.
 */
#include "cobblewick/view/game/VGameInstructionsCB.h"

namespace cobblewick {

VGameInstructionsCB::VGameInstructionsCB(std::shared_ptr<tesselgrove::VGameHost> host)
    : VGameInstructions(std::move(host)) {}

}  // namespace cobblewick
