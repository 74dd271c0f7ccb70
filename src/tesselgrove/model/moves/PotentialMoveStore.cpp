/*
 * Recycles move objects through bitmaps with one bit per place in _moves. takeBack marks the
 * places whose move nothing else shares, take clears the lowest marked bit, and make and append
 * fill that move anew. letGo empties the gems of moves still marked, so around a search it comes
 * last, after append has had its chance to replace gems in place.
 */
#include "tesselgrove/model/moves/PotentialMoveStore.h"

#include <algorithm>
#include <bit>

namespace tesselgrove {

std::size_t PotentialMoveStore::free() const {
    std::size_t n = 0;
    for (const std::uint64_t word : _free) n += static_cast<std::size_t>(std::popcount(word));
    return n;
}

void PotentialMoveStore::takeBack() {
    for (std::size_t w = 0; w * WORD < _moves.size(); ++w) {
        const std::size_t kept = std::min(WORD, _moves.size() - w * WORD);
        // The last word may be partly used: 70 moves give 6 low bits in word 1, so places past the
        // end are never marked. A shift by 64 would be undefined, hence the case for a full word.
        const std::uint64_t keptBits = kept == WORD ? ~std::uint64_t{0} : (std::uint64_t{1} << kept) - 1;
        for (std::uint64_t out = keptBits & ~_free[w]; out != 0; out &= out - 1) {
            const std::size_t i = w * WORD + static_cast<std::size_t>(std::countr_zero(out));
            // A count above 1 means the move is still shared; a later takeBack asks again.
            if (_moves[i].use_count() != 1) continue;
            const std::uint64_t bit = std::uint64_t{1} << (i % WORD);
            _free[w] |= bit;
            _holding[w] |= bit;
        }
    }
}

void PotentialMoveStore::letGo() {
    for (std::size_t w = 0; w < _holding.size(); ++w) {
        // A move handed out since takeBack is no longer free, so its new gems are not cleared.
        for (std::uint64_t held = _holding[w] & _free[w]; held != 0; held &= held - 1)
            _moves[w * WORD + static_cast<std::size_t>(std::countr_zero(held))]->gems.clear();
        _holding[w] = 0;
    }
}

// The moves are handed out again in the order they were first made.
std::size_t PotentialMoveStore::take() {
    for (std::size_t w = 0; w < _free.size(); ++w)
        if (const std::uint64_t word = _free[w]; word != 0) {
            // Clears the lowest set bit: 0b1100 becomes 0b1000, and place 2 is returned.
            _free[w] = word & (word - 1);
            return w * WORD + static_cast<std::size_t>(std::countr_zero(word));
        }
    return NONE;
}

std::shared_ptr<PotentialMove> PotentialMoveStore::make(bool isSpecial) {
    if (const std::size_t i = take(); i != NONE) {
        const std::shared_ptr<PotentialMove>& move = _moves[i];
        move->isSpecial = isSpecial;
        move->gems.clear();
        return move;
    }
    auto move = std::make_shared<PotentialMove>(isSpecial);
    if (_moves.size() < KEPT_MAX) _moves.push_back(move);
    return move;
}

void PotentialMoveStore::append(std::vector<std::shared_ptr<PotentialMove>>& list, bool isSpecial,
                                std::initializer_list<std::reference_wrapper<const GemPtr>> gems) {
    const std::size_t i = take();
    PotentialMove& move = *(i != NONE ? list.emplace_back(_moves[i]) : list.emplace_back(make(isSpecial)));
    move.isSpecial = isSpecial;
    // A move taken back holds the gems of its last list until now: those of a move of as many gems
    // are replaced in place.
    std::vector<GemPtr>& held = move.gems;
    if (held.size() == gems.size()) [[likely]]
        std::copy(gems.begin(), gems.end(), held.begin());
    else
        held.assign(gems.begin(), gems.end());
}

}  // namespace tesselgrove
