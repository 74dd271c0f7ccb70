#include "cobblewick/view/game/VGameCompleteCB.h"

namespace cobblewick {

VGameCompleteCB::VGameCompleteCB(std::shared_ptr<tesselgrove::VGrid> vgrid)
    : tesselgrove::VGameComplete(std::move(vgrid)) {}

}  // namespace cobblewick
