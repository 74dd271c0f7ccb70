#include "tesselgrove/model/moves/PotentialMoveStore.h"

namespace tesselgrove {

void PotentialMoveStore::reclaim() {
    _free.clear();
    // From the back, so that the moves are handed out again in the order they were first made.
    for (std::size_t i = _moves.size(); i-- > 0;) {
        if (_moves[i].use_count() != 1) continue;
        _moves[i]->gems.clear();
        _free.push_back(i);
    }
}

std::shared_ptr<PotentialMove> PotentialMoveStore::make(bool isSpecial) {
    if (!_free.empty()) {
        const std::shared_ptr<PotentialMove>& move = _moves[_free.back()];
        _free.pop_back();
        move->isSpecial = isSpecial;
        return move;
    }
    auto move = std::make_shared<PotentialMove>(isSpecial);
    if (_moves.size() < KEPT_MAX) _moves.push_back(move);
    return move;
}

void PotentialMoveStore::append(std::vector<std::shared_ptr<PotentialMove>>& list, bool isSpecial,
                                std::initializer_list<std::reference_wrapper<const GemPtr>> gems) {
    PotentialMove& move = *list.emplace_back(make(isSpecial));
    move.gems.reserve(gems.size());
    for (const GemPtr& gem : gems) move.gems.push_back(gem);
}

}  // namespace tesselgrove
