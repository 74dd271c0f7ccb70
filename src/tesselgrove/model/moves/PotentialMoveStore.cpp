#include "tesselgrove/model/moves/PotentialMoveStore.h"

#include <algorithm>
#include <bit>

namespace tesselgrove {

std::size_t PotentialMoveStore::free() const {
    std::size_t n = 0;
    for (const std::uint64_t word : _free) n += static_cast<std::size_t>(std::popcount(word));
    return n;
}

void PotentialMoveStore::reclaim() {
    for (std::size_t w = 0; w * WORD < _moves.size(); ++w) {
        const std::size_t kept = std::min(WORD, _moves.size() - w * WORD);
        const std::uint64_t keptBits = kept == WORD ? ~std::uint64_t{0} : (std::uint64_t{1} << kept) - 1;
        for (std::uint64_t out = keptBits & ~_free[w]; out != 0; out &= out - 1) {
            const std::size_t i = w * WORD + static_cast<std::size_t>(std::countr_zero(out));
            if (_moves[i].use_count() != 1) continue;
            _moves[i]->gems.clear();
            _free[w] |= std::uint64_t{1} << (i % WORD);
        }
    }
}

// The moves are handed out again in the order they were first made.
std::size_t PotentialMoveStore::take() {
    for (std::size_t w = 0; w < _free.size(); ++w)
        if (const std::uint64_t word = _free[w]; word != 0) {
            _free[w] = word & (word - 1);
            return w * WORD + static_cast<std::size_t>(std::countr_zero(word));
        }
    return NONE;
}

std::shared_ptr<PotentialMove> PotentialMoveStore::make(bool isSpecial) {
    if (const std::size_t i = take(); i != NONE) {
        const std::shared_ptr<PotentialMove>& move = _moves[i];
        move->isSpecial = isSpecial;
        return move;
    }
    auto move = std::make_shared<PotentialMove>(isSpecial);
    if (_moves.size() < KEPT_MAX) _moves.push_back(move);
    return move;
}

void PotentialMoveStore::append(std::vector<std::shared_ptr<PotentialMove>>& list, bool isSpecial,
                                std::initializer_list<std::reference_wrapper<const GemPtr>> gems) {
    const std::size_t i = take();
    PotentialMove& move =
        *(i != NONE ? list.emplace_back(_moves[i]) : list.emplace_back(make(isSpecial)));
    move.isSpecial = isSpecial;
    move.gems.reserve(gems.size());
    for (const GemPtr& gem : gems) move.gems.push_back(gem);
}

}  // namespace tesselgrove
