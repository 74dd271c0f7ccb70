/*
 * Turns a move's plain gem pointers into shared ones that keep the gems alive. Each gem must
 * already be owned by a shared_ptr.
 */
#include "tesselgrove/model/moves/PotentialMove.h"

#include "tesselgrove/model/Gem.h"

namespace tesselgrove {

namespace {

std::shared_ptr<Gem> held(Gem* gem) { return std::static_pointer_cast<Gem>(gem->shared_from_this()); }

}  // namespace

std::vector<std::shared_ptr<Gem>> sharedGems(const PotentialMove& move) {
    std::vector<std::shared_ptr<Gem>> gems;
    gems.reserve(move.gems().size());
    for (Gem* gem : move.gems()) gems.push_back(held(gem));
    return gems;
}

// A gem that occurs in two moves is held twice.
KeptMoves::KeptMoves(std::vector<PotentialMove> moves) : _moves(std::move(moves)) {
    for (const PotentialMove& move : _moves)
        for (Gem* gem : move.gems()) _gems.push_back(held(gem));
}

}  // namespace tesselgrove
