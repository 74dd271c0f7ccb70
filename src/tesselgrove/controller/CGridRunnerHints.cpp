// The moves the board allows, handed back with the turn, and the reshuffle.
#include "lib/log/Log.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace tesselgrove {

// STUB: no search yet. One plain move stands for "the board can be played", so the game runner
// gives the player the turn and never reshuffles.
CGridRunner::PotentialMoves CGridRunner::getPotentialMoves() {
    return {std::make_shared<PotentialMove>(false)};
}

// STUB: no reshuffle yet; the turn comes back as it is.
void CGridRunner::unlockGrid() {
    log()->warn("unlockGrid: reshuffle not available");
    beginResolution();
    getNextMove();
}

}  // namespace tesselgrove
