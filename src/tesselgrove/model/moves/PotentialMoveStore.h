// The moves of the hint search's lists, made again from those no list holds any more: once the
// store has grown to the lists its callers keep, a search makes its moves without allocating.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "tesselgrove/model/moves/PotentialMove.h"

namespace tesselgrove {

class PotentialMoveStore {
public:
    using GemPtr = std::shared_ptr<Gem>;

    // Moves kept for reuse at most; past it, moves are made as new and not kept.
    static constexpr std::size_t KEPT_MAX = 256;

    // Takes back the moves that only the store still holds, their gems let go; before a search.
    void reclaim();
    // A move without gems, as PotentialMove(isSpecial) makes it: one taken back, else a new one.
    std::shared_ptr<PotentialMove> make(bool isSpecial);
    // Appends to the list such a move holding the gems given, in their order.
    void append(std::vector<std::shared_ptr<PotentialMove>>& list, bool isSpecial,
                std::initializer_list<std::reference_wrapper<const GemPtr>> gems);

    std::size_t kept() const { return _moves.size(); }
    std::size_t free() const { return _free.size(); }

private:
    std::vector<std::shared_ptr<PotentialMove>> _moves;
    std::vector<std::size_t> _free;  // places in _moves, taken from the back
};

}  // namespace tesselgrove
