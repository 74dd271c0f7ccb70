// The moves the board allows, handed back with the turn, and the reshuffle.
#include <algorithm>

#include "lib/log/Log.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace tesselgrove {

namespace {

using V = GameVocabulary;

// A swap of two specials, or of a colour bomb with a gem that can be matched.
bool isSpecialPair(const Gem& a, const Gem& b) {
    return (a.isSpecial() && b.isSpecial()) || (a.type == V::GEM_TYPE_BOMB && b.isChainable()) ||
           (b.type == V::GEM_TYPE_BOMB && a.isChainable());
}

}  // namespace

CGridRunner::PotentialMoves CGridRunner::getPotentialMoves() {
    PotentialMoves moves;
    const std::size_t directions = _directions.size();

    // A move of three gems of the neighbour's type around the gem's cell, one of them next to it.
    auto findMove = [&](const GemPtr& gem, const Gem& neighbour) -> bool {
        _potentialMovesCountTotal = 0;
        _potentialMovesNotLockedCountTotal = 0;
        for (std::size_t d = 0; d < directions; ++d) {
            GemList& run = _potentialMovesCount[d];
            run.clear();
            _potentialMovesNotLockedCount[d] = nullptr;
            for (std::int32_t step = 1; step <= 2; ++step) {
                GemPtr next = ((*_grid).*_directionGemGetters[d])(*gem, step);
                if (!next || !next->chainsWith(neighbour)) break;
                run.push_back(std::move(next));
            }
            _potentialMovesCountTotal += static_cast<std::uint32_t>(run.size());
            if (!run.empty() && !run.front()->isLocked()) {
                _potentialMovesNotLockedCount[d] = run.front();
                ++_potentialMovesNotLockedCountTotal;
            }
        }
        if (_potentialMovesCountTotal < 3 || _potentialMovesNotLockedCountTotal == 0) return false;

        for (std::size_t d = 0; d < directions; ++d) {
            if (!_potentialMovesNotLockedCount[d]) continue;
            _potentialMove.clear();
            _potentialMove.push_back(_potentialMovesNotLockedCount[d]);
            for (std::size_t d2 = 0; d2 < directions && _potentialMove.size() < 3; ++d2) {
                if (d2 == d) continue;
                const GemList& run = _potentialMovesCount[d2];
                if (run.empty()) continue;
                const bool firstLocked = run.front()->isLocked();
                const bool opposite = !_potentialMovesCount[(d2 + 2) % directions].empty();
                if (firstLocked && run.size() < 2 && !opposite) continue;
                bool lockedAdded = false;
                for (const GemPtr& g : run) {
                    if (_potentialMove.size() >= 3) break;
                    _potentialMove.push_back(g);
                    lockedAdded = lockedAdded || g->isLocked();
                }
                if (lockedAdded) ++d2;
            }
            if (_potentialMove.size() == 3) {
                moves.push_back(std::make_shared<PotentialMove>(false, _potentialMove));
                _potentialMove.clear();
                return true;
            }
        }
        _potentialMove.clear();
        return false;
    };

    _grid->createCache();
    for (std::int32_t y = 0; y < Grid::CELLS; ++y)
        for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
            if (!cellAt(x, y)) continue;
            const GemPtr gem = _grid->getGem(x, y);
            if (!gem || gem->isLocked()) continue;

            for (std::size_t d = 0; d < directions; ++d) {
                GemPtr other = ((*_grid).*_directionGemGetters[d])(*gem, 1);
                if (other && !other->isLocked() && isSpecialPair(*gem, *other))
                    moves.insert(moves.begin(), std::make_shared<PotentialMove>(true, GemList{gem, other}));
            }

            _potentialMovesTypes.clear();
            for (const GemPtr& neighbour : _grid->getNeighoursHV(*gem, _potentialMovesNeighbours)) {
                if (std::find(_potentialMovesTypes.begin(), _potentialMovesTypes.end(), neighbour->type) !=
                    _potentialMovesTypes.end())
                    continue;
                _potentialMovesTypes.push_back(neighbour->type);
                findMove(gem, *neighbour);
            }
        }
    _grid->deleteCache();
    for (auto& run : _potentialMovesCount) run.clear();
    _potentialMovesNotLockedCount.fill(nullptr);
    _potentialMovesNeighbours.clear();

    // Reshuffling gave up: the player gets the turn (and the boosters) on the board as it is.
    if (_turnWithoutMoves) {
        _turnWithoutMoves = false;
        if (moves.empty() || moves.back()->isSpecial) moves.push_back(std::make_shared<PotentialMove>(false));
    }
    return moves;
}

void CGridRunner::unlockGrid() {
    // In a row: no other resolution (a move of the player's, a booster) began since the last one.
    _reshufflesInRow = _resolution == _reshuffleResolution ? _reshufflesInRow + 1 : 1;
    if (_reshufflesInRow > RESHUFFLES_IN_ROW_MAX) {
        log()->warn("unlockGrid: still no move after", RESHUFFLES_IN_ROW_MAX,
                    "reshuffles in a row, the turn goes back");
        _reshufflesInRow = 0;
        _turnWithoutMoves = true;
        getNextMove();
        return;
    }
    beginResolution();
    _reshuffleResolution = _resolution;
    const double message = _game->timeSet->gameShuffleMessage;
    _game->signalShuffle.dispatch(message);
    delay(0.6 * message, [this] { shuffle(); });
}

void CGridRunner::shuffle() {
    for (const auto& gem : _grid->gems) {
        gem->gridOriginalX = gem->gridX;
        gem->gridOriginalY = gem->gridY;
    }

    lib::MathPseudoRandom& random = *_game->pseudoRandom;
    const GemList& gems = _grid->gems;
    const auto last = static_cast<std::int32_t>(gems.size()) - 1;
    bool matched = false;
    _shuffleAttempts = 0;
    while (!matched && last >= 0 && _shuffleAttempts < SHUFFLE_ATTEMPTS) {
        ++_shuffleAttempts;
        for (std::uint32_t exchange = 0; exchange < SHUFFLE_EXCHANGES; ++exchange) {
            const GemPtr& a = gems[static_cast<std::size_t>(random.pseudoRandomInt(0, last))];
            const GemPtr& b = gems[static_cast<std::size_t>(random.pseudoRandomInt(0, last))];
            if (!a->isShuffleable() || !b->isShuffleable()) continue;
            std::swap(a->gridX, b->gridX);
            std::swap(a->gridY, b->gridY);
        }
        resetGrid();
        matched = findTriggeredGems() > 0;
    }
    resetGrid();

    if (!matched) {
        const auto& kinds = _game->level->levelData->gemsAvailable;
        log()->info("shuffle: no line after", _shuffleAttempts, "attempts");
        if (!kinds.empty()) {
            const auto& kind = kinds[static_cast<std::size_t>(
                random.pseudoRandomInt(0, static_cast<std::int32_t>(kinds.size()) - 1))];
            for (const auto& gem : gems)
                if (gem->type == kind && gem->isShuffleable()) gem->triggeredSpecial = true;
        }
    }

    const double move = _game->timeSet->gameShuffleMove;
    _grid->signalShuffleComplete.dispatch(move);
    delay(2 * move, [this] { process(); });
}

}  // namespace tesselgrove
