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
    static constexpr std::uint32_t BOMB = fixedKind(V::GEM_TYPE_BOMB);
    const auto read = [all](Place& p, const GemPtr& gem) {
        const Gem& g = *gem;
        p = Place{};
        p.gem = &gem;
        p.kind = g.kind();
        if (all) p.bomb = p.kind == BOMB;
        const GemRules* rules = g.rules();
        if (!rules) return;
        p.chainable = rules->isChainableKind(p.kind, g);
        if (p.chainable) p.line = p.kind + 1;
        if (!all) return;
        const GemRules::BoardMarks marks = rules->boardMarks(g);
        p.locked = marks.locked;
        p.special = marks.special;
    };
    // The board's places from the grid's index: the first gem of a place, as in its look-ups.
    for (std::int32_t y = 0; y < Grid::CELLS; ++y)
        for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
            Place& p = _places[static_cast<std::size_t>(placeOf(x, y))];
            if (const GemPtr& gem = _grid->gemRef(x, y))
                read(p, gem);
            else
                p = Place{};
        }
    // The margins hold only gems that stand off the board, which are rare: they are read from the
    // list (the first gem of a place written last) and cleared by the next read.
    if (_marginsRead) {
        for (std::int32_t y = -MARGIN; y < Grid::CELLS + MARGIN; ++y)
            for (std::int32_t x = -MARGIN; x < Grid::CELLS + MARGIN; ++x)
                if (!Grid::inBounds(x, y)) _places[static_cast<std::size_t>(placeOf(x, y))] = Place{};
        _marginsRead = false;
    }
    if (_grid->offBoard() == 0) return;
    const GemList& gems = _grid->gems;
    for (auto it = gems.rbegin(); it != gems.rend(); ++it) {
        const Gem& g = **it;
        if (g.gridCell != Gem::OFF_BOARD || g.gridX < -MARGIN || g.gridX >= Grid::CELLS + MARGIN ||
            g.gridY < -MARGIN || g.gridY >= Grid::CELLS + MARGIN)
            continue;
        read(_places[static_cast<std::size_t>(placeOf(g.gridX, g.gridY))], *it);
        _marginsRead = true;
    }
}

CGridRunner::PotentialMoves CGridRunner::getPotentialMoves() {
    static_assert(_directions.size() == PLACE_STEPS.size());
    readBoard(true);
    _moveStore.reclaim();
    auto at = [this](std::int32_t place) -> const Place& { return placeAt(place); };
    // A swap of two specials, or of a colour bomb with a gem that can be matched.
    auto isSpecialPair = [](const Place& a, const Place& b) {
        return (a.special && b.special) || (a.bomb && b.chainable) || (b.bomb && a.chainable);
    };

    // Room for the moves a board usually holds, without growing.
    PotentialMoves specials, moves;
    moves.reserve(2 * Grid::CELLS);

    // Per direction (N, E, S, W): the length of the run of places beside the gem that chain with the
    // kind tried; runAt(d, i) is its place i, nearest first. The move being put together: places and
    // the direction each was taken from.
    std::int32_t origin = 0;
    std::array<std::uint32_t, 4> length{};
    auto runAt = [&origin](std::size_t d, std::uint32_t i) {
        return origin + static_cast<std::int32_t>(i + 1) * PLACE_STEPS[d];
    };
    std::array<std::int32_t, 3> move{};
    std::array<std::size_t, 3> from{};
    std::size_t moveLength = 0;
    auto add = [&](std::int32_t place, std::size_t d) {
        move[moveLength] = place;
        from[moveLength] = d;
        ++moveLength;
    };
    // Whether the run of direction d starts with a gem that could be swapped in.
    auto opens = [&](std::size_t d) { return length[d] > 0 && !at(runAt(d, 0)).locked; };
    // The gems beside the mover make a line through the gem's cell: both across the mover's axis, or
    // both on the far side.
    auto makesLine = [&](std::size_t mover) {
        const std::size_t a = from[1], b = from[2];
        return (a % 2 != mover % 2 && b % 2 != mover % 2) || (a == opposite(mover) && b == opposite(mover));
    };
    // A line through the gem's cell for the mover of direction `mover`, when the runs hold one.
    auto assembleLine = [&](std::size_t mover) {
        moveLength = 1;
        const std::size_t across = (mover + 1) % 4;
        if (length[across] + length[opposite(across)] >= 2) {
            for (std::size_t d = 0; d < 4 && moveLength < 3; ++d)
                if (d % 2 != mover % 2)
                    for (std::uint32_t i = 0; i < length[d] && moveLength < 3; ++i) add(runAt(d, i), d);
        } else if (length[opposite(mover)] == 2) {
            for (std::uint32_t i = 0; i < 2; ++i) add(runAt(opposite(mover), i), opposite(mover));
        }
        return moveLength == 3;
    };

    // The line marks of the places next to the gem's cell (N, E, S, W).
    std::array<std::uint32_t, 4> near{};
    // The runs of gems with the line mark `line` beside the gem's cell, from `near` and the places
    // beyond; whether they hold the three gems a move needs.
    auto readRuns = [&](std::int32_t gem, std::uint32_t line) {
        origin = gem;
        std::uint32_t total = 0;
        for (std::size_t d = 0; d < 4; ++d) {
            length[d] = near[d] != line ? 0 : at(gem + 2 * PLACE_STEPS[d]).line != line ? 1 : 2;
            total += length[d];
        }
        return total >= 3;
    };

    // A move of three gems around the gem's cell from the runs read, one of them next to it.
    auto findMove = [&] {
        for (std::size_t d = 0; d < 4; ++d) {
            if (!opens(d)) continue;
            moveLength = 0;
            add(runAt(d, 0), d);
            for (std::size_t d2 = 0; d2 < 4 && moveLength < 3; ++d2) {
                if (d2 == d || length[d2] == 0) continue;
                if (at(runAt(d2, 0)).locked && length[d2] < 2 && length[opposite(d2)] == 0) continue;
                bool lockedAdded = false;
                for (std::uint32_t i = 0; i < length[d2] && moveLength < 3; ++i) {
                    add(runAt(d2, i), d2);
                    lockedAdded = lockedAdded || at(runAt(d2, i)).locked;
                }
                if (lockedAdded) ++d2;
            }
            // Three gems at right angles make no line: the mover's own line, if any, is listed.
            if ((moveLength == 3 && makesLine(d)) || assembleLine(d)) {
                auto line = _moveStore.make(false);
                for (std::int32_t place : move) line->gems.push_back(*at(place).gem);
                moves.push_back(std::move(line));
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
            const std::array<const Place*, 4> next = {&at(here + PLACE_STEPS[0]), &at(here + PLACE_STEPS[1]),
                                                      &at(here + PLACE_STEPS[2]), &at(here + PLACE_STEPS[3])};

            // A special is one of the two gems of a special move, a colour bomb the other.
            if (g.special || g.bomb || next[0]->bomb || next[1]->bomb || next[2]->bomb || next[3]->bomb)
                for (const Place* other : next)
                    if (other->gem && !other->locked && isSpecialPair(g, *other)) {
                        auto pair = _moveStore.make(true);
                        pair->gems.push_back(*g.gem);
                        pair->gems.push_back(*other->gem);
                        specials.push_back(std::move(pair));
                    }

            // The kinds two neighbours at least chain with (by their line marks), in the order of the grid's
            // neighbours (W, N, S, E): a kind only one chains with makes no move.
            near = {next[0]->line, next[1]->line, next[2]->line, next[3]->line};
            const std::uint32_t n = near[0], e = near[1], s = near[2], w = near[3];
            if (w != Place::NO_LINE && (w == n || w == s || w == e) && readRuns(here, w)) findMove();
            if (n != Place::NO_LINE && n != w && (n == s || n == e) && readRuns(here, n)) findMove();
            if (s != Place::NO_LINE && s != w && s != n && s == e && readRuns(here, s)) findMove();
        }

    // The last special move found comes first.
    moves.insert(moves.begin(), std::make_move_iterator(specials.rbegin()), std::make_move_iterator(specials.rend()));

    // Reshuffling gave up: the player gets the turn (and the boosters) on the board as it is.
    if (_turnWithoutMoves) {
        _turnWithoutMoves = false;
        if (moves.empty() || moves.back()->isSpecial) moves.push_back(_moveStore.make(false));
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
