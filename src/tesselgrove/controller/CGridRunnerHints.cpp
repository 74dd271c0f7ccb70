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

constexpr std::size_t opposite(std::size_t d) {
    return (d + 2) % 4;
}

}  // namespace

void CGridRunner::readBoard(bool all) {
    _places.fill(Place{});
    const GemList& gems = _grid->gems;
    // The first gem of a place wins, as in the grid's own look-ups.
    for (auto it = gems.rbegin(); it != gems.rend(); ++it) {
        const Gem& g = **it;
        if (g.gridX < -MARGIN || g.gridX >= Grid::CELLS + MARGIN || g.gridY < -MARGIN ||
            g.gridY >= Grid::CELLS + MARGIN)
            continue;
        _places[static_cast<std::size_t>(placeOf(g.gridX, g.gridY))].gem = &*it;
    }
    for (Place& p : _places)
        if (p.gem) {
            const Gem& g = **p.gem;
            p.kind = g.kind();
            if (all) p.bomb = g.type == V::GEM_TYPE_BOMB;
            const auto rules = g.game.lock();
            if (!rules) continue;
            p.chainable = rules->isChainableKind(p.kind, g);
            if (!all) continue;
            p.locked = rules->isLockedGem(g);
            p.special = rules->isSpecialGem(g);
        }
}

CGridRunner::PotentialMoves CGridRunner::getPotentialMoves() {
    static_assert(_directions.size() == PLACE_STEPS.size());
    readBoard(true);
    auto at = [this](std::int32_t place) -> const Place& { return placeAt(place); };
    // A swap of two specials, or of a colour bomb with a gem that can be matched.
    auto isSpecialPair = [](const Place& a, const Place& b) {
        return (a.special && b.special) || (a.bomb && b.chainable) || (b.bomb && a.chainable);
    };

    PotentialMoves specials, moves;
    auto emitMove = [&] {
        GemList line;
        line.reserve(_potentialMoveLength);
        for (std::size_t i = 0; i < _potentialMoveLength; ++i) line.push_back(*at(_potentialMove[i]).gem);
        moves.push_back(std::make_shared<PotentialMove>(false, std::move(line)));
    };
    auto add = [&](std::int32_t place, std::size_t d) {
        _potentialMove[_potentialMoveLength] = place;
        _potentialMoveDirections[_potentialMoveLength] = d;
        ++_potentialMoveLength;
    };
    // The gems beside the mover make a line through the gem's cell: both across the mover's axis, or
    // both on the far side.
    auto makesLine = [&](std::size_t mover) {
        const std::size_t a = _potentialMoveDirections[1], b = _potentialMoveDirections[2];
        return (a % 2 != mover % 2 && b % 2 != mover % 2) || (a == opposite(mover) && b == opposite(mover));
    };
    // A line through the gem's cell for the mover of direction `mover`, when the runs hold one.
    auto assembleLine = [&](std::size_t mover) {
        _potentialMoveLength = 1;
        const std::size_t across = (mover + 1) % 4;
        if (_potentialMovesCountLength[across] + _potentialMovesCountLength[opposite(across)] >= 2) {
            for (std::size_t d = 0; d < 4 && _potentialMoveLength < 3; ++d)
                if (d % 2 != mover % 2)
                    for (std::uint32_t i = 0; i < _potentialMovesCountLength[d] && _potentialMoveLength < 3;
                         ++i)
                        add(_potentialMovesCount[d][i], d);
        } else if (_potentialMovesCountLength[opposite(mover)] == 2) {
            for (std::int32_t place : _potentialMovesCount[opposite(mover)]) add(place, opposite(mover));
        }
        return _potentialMoveLength == 3;
    };

    // A move of three gems of the neighbour's type around the gem's cell, one of them next to it.
    auto findMove = [&](std::int32_t gem, const Place& neighbour) {
        _potentialMovesCountTotal = 0;
        _potentialMovesNotLockedCountTotal = 0;
        for (std::size_t d = 0; d < 4; ++d) {
            std::uint32_t& length = _potentialMovesCountLength[d];
            length = 0;
            std::int32_t place = gem;
            for (std::int32_t step = 1; step <= 2; ++step) {
                place += PLACE_STEPS[d];
                const Place& p = at(place);
                // Chains with the neighbour: of its type and matchable (the rule book's chainsWith).
                if (!p.gem || p.kind != neighbour.kind || !p.chainable) break;
                _potentialMovesCount[d][length++] = place;
            }
            _potentialMovesCountTotal += length;
            _potentialMovesNotLockedCount[d] = length > 0 && !at(_potentialMovesCount[d][0]).locked;
            if (_potentialMovesNotLockedCount[d]) ++_potentialMovesNotLockedCountTotal;
        }
        if (_potentialMovesCountTotal < 3 || _potentialMovesNotLockedCountTotal == 0) return;

        for (std::size_t d = 0; d < 4; ++d) {
            if (!_potentialMovesNotLockedCount[d]) continue;
            _potentialMoveLength = 0;
            add(_potentialMovesCount[d][0], d);
            for (std::size_t d2 = 0; d2 < 4 && _potentialMoveLength < 3; ++d2) {
                if (d2 == d) continue;
                const std::uint32_t length = _potentialMovesCountLength[d2];
                if (length == 0) continue;
                const bool firstLocked = at(_potentialMovesCount[d2][0]).locked;
                if (firstLocked && length < 2 && _potentialMovesCountLength[opposite(d2)] == 0) continue;
                bool lockedAdded = false;
                for (std::uint32_t i = 0; i < length && _potentialMoveLength < 3; ++i) {
                    add(_potentialMovesCount[d2][i], d2);
                    lockedAdded = lockedAdded || at(_potentialMovesCount[d2][i]).locked;
                }
                if (lockedAdded) ++d2;
            }
            // Three gems at right angles make no line: the mover's own line, if any, is listed.
            if ((_potentialMoveLength == 3 && makesLine(d)) || assembleLine(d)) {
                emitMove();
                return;
            }
        }
    };

    for (std::int32_t y = 0; y < Grid::CELLS; ++y)
        for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
            if (!cellAt(x, y)) continue;
            const std::int32_t here = placeOf(x, y);
            const Place& g = at(here);
            if (!g.gem || g.locked) continue;
            const GemPtr& gem = *g.gem;

            for (std::size_t d = 0; d < 4; ++d) {
                const Place& other = at(here + PLACE_STEPS[d]);
                if (other.gem && !other.locked && isSpecialPair(g, other))
                    specials.push_back(std::make_shared<PotentialMove>(true, GemList{gem, *other.gem}));
            }

            // The neighbours in the grid's order: W, N, S, E.
            std::size_t tried = 0;
            for (std::size_t d : {std::size_t{3}, std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
                const Place& neighbour = at(here + PLACE_STEPS[d]);
                if (!neighbour.gem) continue;
                if (std::find(_potentialMovesTypes.begin(), _potentialMovesTypes.begin() + tried,
                              neighbour.kind) != _potentialMovesTypes.begin() + tried)
                    continue;
                _potentialMovesTypes[tried++] = neighbour.kind;
                findMove(here, neighbour);
            }
        }

    // The last special move found comes first.
    std::reverse(specials.begin(), specials.end());
    specials.insert(specials.end(), std::make_move_iterator(moves.begin()),
                    std::make_move_iterator(moves.end()));
    moves = std::move(specials);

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
            _grid->swapPlaces(a, b);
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
