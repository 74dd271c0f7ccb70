// The moves of the hint search's lists, made again from those no list holds any more: once the
// store has grown to the lists its callers keep, a search makes its moves without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
    void reclaim() {
        takeBack();
        letGo();
    }
    // The same in two steps around a search: the moves taken back keep their gems until they are
    // handed out again (append replaces them in place) or letGo lets go of those still free.
    void takeBack();
    void letGo();
    // A move without gems, as PotentialMove(isSpecial) makes it: one taken back, else a new one.
    std::shared_ptr<PotentialMove> make(bool isSpecial);
    // Appends to the list such a move holding the gems given, in their order.
    void append(std::vector<std::shared_ptr<PotentialMove>>& list, bool isSpecial,
                std::initializer_list<std::reference_wrapper<const GemPtr>> gems);

    std::size_t kept() const { return _moves.size(); }
    std::size_t free() const;

private:
    static constexpr std::size_t WORD = 64;
    using Bits = std::array<std::uint64_t, (KEPT_MAX + WORD - 1) / WORD>;
    // The place in _moves of a free move, the first one first; NONE without one. No longer free.
    static constexpr std::size_t NONE = KEPT_MAX;
    std::size_t take();

    std::vector<std::shared_ptr<PotentialMove>> _moves;
    // By place in _moves: the moves taken back and not handed out since. Only these are held by
    // the store alone without being asked, so a reclaim asks only the others.
    Bits _free{};
    // Those of them that may still hold their gems (taken back since the last letGo).
    Bits _holding{};
};

}  // namespace tesselgrove
