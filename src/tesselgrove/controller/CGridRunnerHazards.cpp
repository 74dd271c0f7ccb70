// The hazard phase that ends a player's move: ticking bombs, bubbles, bushes, spreaders, each
// handing over to the next through its continuation.
//
// STUB: the hazards are not resolved yet; each phase hands over at once.
#include "tesselgrove/controller/CGridRunner.h"

namespace tesselgrove {

void CGridRunner::handleTicking(Step next) { next(); }

void CGridRunner::handleFloating(Step next) { next(); }

void CGridRunner::handleBushes(Step next) { next(); }

void CGridRunner::handleSpreaders(Step next) { next(); }

}  // namespace tesselgrove
