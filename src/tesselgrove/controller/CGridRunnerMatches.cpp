// Match search, the kill pass and the removal value of a gem.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "lib/utils/MathUtils.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/games/Multiplier.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

namespace {

using V = GameVocabulary;

bool isZonePower(const Gem& gem) {
    const std::uint32_t power = gem.powerKind();
    return power == Gem::powerNumber(V::POWER_ZONE) || power == Gem::powerNumber(V::POWER_ZONE_BIG) ||
           power == Gem::powerNumber(V::POWER_ZONE_COL) || power == Gem::powerNumber(V::POWER_ZONE_ROW);
}

std::int64_t whole(const rt::Value& v) { return v.isNumber() ? static_cast<std::int64_t>(v.asNumber()) : 0; }

// The kinds of a kill step, in the order of CGridRunner::DieWaits.
constexpr std::size_t DIE_DEFAULT = 0, DIE_BOMB = 1, DIE_ZONE = 2;
constexpr std::array<std::string_view, 3> DIE_TYPES = {TimeSet::DIE_TYPE_DEFAULT, TimeSet::DIE_TYPE_BOMB,
                                                       TimeSet::DIE_TYPE_ZONE};

// What a match search adds to or asks about before it looks at a gem's neighbours: its counts, its
// special and square flags, and its swap partner (whose link is tested, not whether it lives).
bool heldBySearch(const Gem& gem) {
    // The two counts side by side in one word, and the bytes of the two flags in another (one read
    // each where they lie next to each other).
    const std::uint64_t counts = static_cast<std::uint64_t>(gem.triggersV) << 32 | gem.triggersH;
    const auto byte = [](const Held<bool>& flag) {
        return reinterpret_cast<const unsigned char&>(flag.value());
    };
    const auto flags =
        static_cast<std::uint16_t>(byte(gem.triggeredDiagonal) << 8 | byte(gem.triggeredSpecial));
    return counts != 0 || flags != 0 || Gem::holdsLink(gem.swapped);
}

// Bit x: byte x of the nine from `bytes` is not 0.
std::uint32_t nonZeroBytes9(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    constexpr std::uint64_t LOW7 = 0x7f7f7f7f7f7f7f7f;
    // The top bit of each byte that is not 0, then the eight gathered into the top byte.
    const std::uint64_t tops = (((word & LOW7) + LOW7) | word) & ~LOW7;
    const auto low8 = static_cast<std::uint32_t>((tops >> 7) * 0x0102040810204080 >> 56);
    return low8 | std::uint32_t{bytes[8] != 0} << 8;
}

// What a byte of runs (N, E, S, W two bits each, N lowest) gives a gem that held no line counts:
// its counts (triggersH and triggersV as one word, low half first, then those of N, S, E and W),
// and as bits whether they make it triggered (LINED) or count it once each way, as a square's corner
// is (CORNER; never both). A table entry a byte of runs.
struct alignas(32) RunCounts {
    static constexpr std::uint8_t LINED = 1, CORNER = 2;
    std::uint64_t lines;
    std::array<std::uint32_t, 4> directions;
    std::uint8_t marks;
};
constexpr std::array<RunCounts, 256> RUN_COUNTS = [] {
    std::array<RunCounts, 256> table{};
    for (std::uint32_t r = 0; r < table.size(); ++r) {
        const std::uint32_t n = r & 3, e = (r >> 2) & 3, s = (r >> 4) & 3, w = r >> 6;
        const std::uint32_t h = e + w, v = n + s;
        const bool lined = (h | v) >= 2, corner = h == 1 && v == 1;
        table[r] = {
            std::uint64_t{v} << 32 | h,
            {n, s, e, w},
            static_cast<std::uint8_t>((lined ? RunCounts::LINED : 0) | (corner ? RunCounts::CORNER : 0))};
    }
    return table;
}();

double waitOf(const TimeSet::DieTimes& table, std::string_view type) {
    auto it = table.find(type);
    return it == table.end() ? 0.0 : it->second;
}

}  // namespace

// A step of a line counts when a gem stands on the next place and chains with the gem before it
// (the rule book's chainsWith: of its type and matchable), read from the pass's table: the next
// place's line mark is of the gem's kind.
std::uint32_t CGridRunner::findTriggeredGems() {
    static_assert(_directions.size() == PLACE_STEPS.size());
    const bool squares = _game->ENABLE_4_SQUARE;
    _squareOrigins.clear();
    readBoard(false);
    // When the game answers the combo question as Game does, its answer for a gem of its own without
    // a swap partner is false: such a gem is not asked.
    const Game& game = *_game;
    if (_comboInline < 0) _comboInline = game.combosAsGame();
    const bool inlineCombo = _comboInline != 0;
    // Held in locals: the gems' flag writes below may alias any member.
    const Place* const places = _places.data();
    const CellPtr* const cells = _grid->cells.data();
    // The cells whose gem the search leaves triggered or gives a power, for the kill pass after it
    // (a square's four corners each: a search over counts held before it may have passed one).
    _foundKnown = false;
    std::array<std::uint64_t, 2> found{};
    const auto note = [&found](std::int32_t x, std::int32_t y) {
        const auto cell = static_cast<std::uint32_t>(Grid::CELLS * y + x);
        found[cell >> 6] |= std::uint64_t{1} << (cell & 63);
    };
    // The square the gem at (x, y) counted once each way may be a corner of: when the gem diagonal to
    // it makes one, its four gems are marked and its origin kept.
    const auto square = [&](const Gem& gem, const Place* place, std::int32_t x, std::int32_t y)
                            __attribute__((noinline)) {
        const std::int32_t dx = gem.triggeredE != 0 ? 1 : -1;
        const std::int32_t dy = gem.triggeredS != 0 ? 1 : -1;
        const std::int32_t here = placeOf(x, y);
        const Place& diagonal = places[placeOf(x + dx, y + dy)];
        if (diagonal.gem && !diagonal.gem->triggeredDiagonal && diagonal.kind == place->kind &&
            diagonal.chainable() && (diagonal.gem->triggersH <= 2 || diagonal.gem->triggersV <= 2)) {
            for (std::int32_t corner : {here, placeOf(x + dx, y + dy), placeOf(x + dx, y), placeOf(x, y + dy)})
                if (Gem* const g = places[corner].gem) g->triggeredDiagonal = true;
            for (const auto [cx, cy] : {std::array{x, y}, {x + dx, y + dy}, {x + dx, y}, {x, y + dy}})
                if (Grid::inBounds(cx, cy)) note(cx, cy);
            _squareOrigins.push_back(gemOf(*place));
        }
    };
    // The search at the board cell (x, y), in the order of the board: whether its gem is triggered.
    const auto explore = [&](auto comboInline, std::int32_t x, std::int32_t y) __attribute__((always_inline)) {
        const Place* const place = places + placeOf(x, y);
        if (!cells[Grid::CELLS * y + x] || !place->gem) return false;
        Gem& gem = *place->gem;
        const bool own = place->game();
        const GemRules* const rules = own ? &game : gem.rules();
        if (rules && (!own || !comboInline || !gem.swapped.expired()) && rules->triggersWithCombo(gem))
            gem.triggeredSpecial = true;
        assert(!own || !comboInline || !gem.swapped.expired() || !game.triggersWithCombo(gem));

        // Up to two places along each direction.
        const std::uint32_t line = place->kind + 1;
        const auto run = [place, line](std::int32_t step) -> std::uint32_t {
            if (place[step].line != line) [[likely]]
                return 0;
            return 1 + (place[2 * step].line == line);
        };
        const std::uint32_t n = run(PLACE_STEPS[0]), e = run(PLACE_STEPS[1]), s = run(PLACE_STEPS[2]),
                            w = run(PLACE_STEPS[3]);
        std::uint32_t h = gem.triggersH, v = gem.triggersV;
        // Squares match for the gem (its rule book's ENABLE_4_SQUARE).
        const auto squaresOf = [&] { return own ? squares : rules && rules->ENABLE_4_SQUARE; };
        if ((n | e | s | w | h | v) == 0) [[likely]]
            // Nothing counted on the gem, so that it is no square's corner: only its flags make it
            // triggered.
            return gem.triggeredSpecial || (gem.triggeredDiagonal && squaresOf());
        if ((n | e | s | w) != 0) {
            gem.addRuns(n, e, s, w);
            v += n + s;
            h += e + w;
        }
        if (squares && v == 1 && h == 1) [[unlikely]]
            square(gem, place, x, y);
        // The gem's triggered(), from the counts just written ((h | v) >= 2: either is).
        return (h | v) >= 2 || (gem.triggeredDiagonal && squaresOf()) || gem.triggeredSpecial;
    };
    // Every cell in turn, for each way of answering the combo question.
    const auto walk = [&](auto comboInline) {
        std::uint32_t count = 0;
        for (std::int32_t y = 0; y < Grid::CELLS; ++y)
            for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
                if (explore(comboInline, x, y)) {
                    note(x, y);
                    ++count;
                }
            }
        return count;
    };
    // With every gem the game's and the combo question answered as Game does, the runs come from
    // the line marks worked out for the whole board at once (every gem of a kind the game rules has
    // its kind's line mark, so that one without a mark has no run). A gem that holds nothing the
    // search adds to or asks about (heldBySearch) without a run is passed over: the search would
    // find nothing there, ask nothing and write nothing. One with runs has its counts written; the
    // rest are looked at in full.
    const auto fromRuns = [&] {
        readRuns();
        // Out of line: few gems hold anything.
        const auto inFull = [&](std::int32_t x, std::int32_t y) __attribute__((noinline)) {
            return explore(std::true_type{}, x, y);
        };
        const Grid& grid = *_grid;
        const std::uint8_t wanted = squares ? RunCounts::LINED | RunCounts::CORNER : RunCounts::LINED;
        // Bit x of entry y: the cell (x, y) holds a gem with a run (a place with a run has a line
        // mark, so a gem).
        const std::uint8_t* const runs = _runs.data();
        std::array<std::uint32_t, Grid::CELLS> ran;
        for (std::int32_t y = 0; y < Grid::CELLS; ++y)
            ran[static_cast<std::size_t>(y)] =
                nonZeroBytes9(runs + placeOf(0, y)) & grid.cellRows[static_cast<std::size_t>(y)];
        std::uint32_t count = 0;
        // What the gems may hold: with counts and flags clean (`counted` false), only a square found
        // in the walk may have flagged one, and none holds a count.
        const Holds holds = gemsHold();
        // The gem with runs at (x, y), place i of the row, that holds nothing: its counts are the
        // runs (added to the four of the directions, unless none was counted). Only a square found
        // here may flag it.
        const auto fromRun = [&](const Place* row, const std::uint8_t* runRow, std::size_t i, std::int32_t y,
                                 auto counted) __attribute__((always_inline)) {
            const auto x = static_cast<std::int32_t>(i);
            const Place* const place = row + i;
            assert(place->gem && cells[Grid::CELLS * y + x]);
            Gem& gem = *place->gem;
            const RunCounts& c = RUN_COUNTS[runRow[i]];
            if constexpr (counted)
                gem.addRuns(c.lines, c.directions);
            else
                gem.setRuns(c.lines, c.directions);
            // Most gems with runs have a pair at most and no square to look for.
            if (const std::uint8_t marks = c.marks & wanted) [[unlikely]] {
                if (marks == RunCounts::CORNER) {
                    // A square needs a gem of the same line mark (of the kind, chainable) on the
                    // diagonal the square would take: only then is it looked for.
                    const std::int32_t diagonal =
                        (gem.triggeredS != 0 ? SIDE : -SIDE) + (gem.triggeredE != 0 ? 1 : -1);
                    if (place[diagonal].line == place->line)
                        square(gem, place, x, y);  // notes the corners of a square it finds
                    count += gem.triggeredDiagonal;
                    return;
                }
                note(x, y);
                ++count;
            }
        };
        // Bit x: the gem of place x of the row holds anything (`links`: a swap partner); a full
        // row's places each hold a gem.
        static constexpr std::uint32_t FULL_ROW = (1u << Grid::CELLS) - 1;
        const auto heldIn = [](const Place* row, auto full, auto links) __attribute__((always_inline)) {
            std::uint32_t held = 0;
#pragma GCC unroll 9
            for (std::int32_t x = 0; x < Grid::CELLS; ++x)
                if (const Gem* const g = row[x].gem;
                    (full || g) && (links ? Gem::holdsLink(g->swapped) : heldBySearch(*g))) [[unlikely]]
                    held |= 1u << x;
            assert(!full || std::all_of(row, row + Grid::CELLS, [](const Place& p) { return p.gem; }));
            return held;
        };
        // Checked before the walk: a square found in one row flags gems of the next.
        for (std::int32_t y = 0; holds != Holds::anything && y < Grid::CELLS; ++y) {
            [[maybe_unused]] const Place* const row = places + placeOf(0, y);
            assert(heldIn(row, std::false_type{}, std::false_type{}) ==
                   (holds == Holds::nothing ? 0 : heldIn(row, std::false_type{}, std::true_type{})));
        }
        // Each row's gems that hold anything and its gems with a run are visited, the rest passed
        // over. Both in the order of the board: a square found at one gem reads and flags others.
        const auto walkRows = [&](auto counted, auto links) __attribute__((always_inline)) {
            for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
                const Place* const row = places + placeOf(0, y);
                const std::uint8_t* const runRow = runs + placeOf(0, y);
                const std::uint32_t withRuns = ran[static_cast<std::size_t>(y)];
                const std::uint32_t held = grid.filledRow(y) == FULL_ROW
                                               ? heldIn(row, std::true_type{}, links)
                                               : heldIn(row, std::false_type{}, links);
                if (held == 0) [[likely]] {
                    for (std::uint32_t visit = withRuns; visit != 0; visit &= visit - 1)
                        fromRun(row, runRow, static_cast<std::size_t>(std::countr_zero(visit)), y, counted);
                    continue;
                }
                for (std::uint32_t visit = held | withRuns; visit != 0; visit &= visit - 1) {
                    const auto i = static_cast<std::size_t>(std::countr_zero(visit));
                    if (held >> i & 1) {
                        const auto x = static_cast<std::int32_t>(i);
                        if (inFull(x, y)) {
                            note(x, y);
                            ++count;
                        }
                    } else {
                        fromRun(row, runRow, i, y, counted);
                    }
                }
            }
        };
        if (holds == Holds::nothing) {
            // No gem is tested.
            for (std::int32_t y = 0; y < Grid::CELLS; ++y)
                for (std::uint32_t visit = ran[static_cast<std::size_t>(y)]; visit != 0; visit &= visit - 1)
                    fromRun(places + placeOf(0, y), runs + placeOf(0, y),
                            static_cast<std::size_t>(std::countr_zero(visit)), y, std::false_type{});
        } else if (holds == Holds::links) {
            walkRows(std::false_type{}, std::true_type{});
        } else {
            walkRows(std::true_type{}, std::false_type{});
        }
        return count;
    };

    std::uint32_t count;
    if (inlineCombo && _placesOwn && _linesRead) {
#ifndef NDEBUG
        // The walk over every cell, from the same gems, finds the same and writes the same.
        struct Found {
            std::array<std::uint32_t, 6> counts;
            bool special, diagonal;
            bool operator==(const Found&) const = default;
        };
        const auto found = [this] {
            std::array<Found, SIDE * SIDE> all{};
            for (std::size_t i = 0; i < all.size(); ++i)
                if (const Gem* g = _places[i].gem)
                    all[i] = {{g->triggersH, g->triggersV, g->triggeredN, g->triggeredE, g->triggeredS, g->triggeredW},
                              g->triggeredSpecial, g->triggeredDiagonal};
            return all;
        };
        const auto before = found();
#endif
        count = fromRuns();
#ifndef NDEBUG
        const auto after = found();
        const GemList squaresFound = _squareOrigins;
        for (std::size_t i = 0; i < before.size(); ++i)
            if (Gem* g = _places[i].gem) {
                const Found& f = before[i];
                g->triggersH = f.counts[0], g->triggersV = f.counts[1], g->triggeredN = f.counts[2];
                g->triggeredE = f.counts[3], g->triggeredS = f.counts[4], g->triggeredW = f.counts[5];
                g->triggeredSpecial = f.special;
                g->triggeredDiagonal = f.diagonal;
            }
        _squareOrigins.clear();
        const std::uint32_t walked = walk(std::true_type{});
        assert(walked == count && found() == after && _squareOrigins == squaresFound);
#endif
    } else if (inlineCombo) {
        count = walk(std::true_type{});
    } else {
        count = walk(std::false_type{});
    }

    // Each square gives a line power to another normal gem of its type (the system's random source).
    for (const auto& origin : _squareOrigins) {
        GemPtr receiver = _game->getRandomNormalGemOfType(origin->type);
        if (!receiver) continue;
        receiver->transformPower = std::string(lib::MathUtils::randomNumber(0, 1) < 0.5 ? V::POWER_COL : V::POWER_ROW);
        receiver->transformPowerFrom = origin;
        if (Grid::inBounds(receiver->gridX, receiver->gridY)) note(receiver->gridX, receiver->gridY);
    }
    _squareOrigins.clear();
    // The counts were written unnoted.
    HeldWrites::noteField();
    _found = found;
    _foundPlacings = _grid->placings();
    _foundKnown = true;
    return count;
}

void CGridRunner::noteClean(bool links) {
    const std::uint64_t placings = _grid->placings();
    _fieldsClean = {HeldWrites::noteFieldsClean(), placings};
    if (links) _linksClean = {HeldWrites::noteLinksClean(), placings};
}

CGridRunner::Holds CGridRunner::gemsHold() const {
    const std::uint64_t placings = _grid->placings();
    if (!HeldWrites::fieldsCleanSince(_fieldsClean.mark) || _fieldsClean.placings != placings)
        return Holds::anything;
    return HeldWrites::linksCleanSince(_linksClean.mark) && _linksClean.placings == placings ? Holds::nothing
                                                                                             : Holds::links;
}

const CGridRunner::DieWaits& CGridRunner::dieWaits() {
    static_assert(DIE_TYPES.size() == DIE_STEPS);
    const std::shared_ptr<TimeSet>& times = _game->timeSet;
    // The table read last is held, so that another one is never at its address. Read out of line:
    // the waits are mostly read again from the same table.
    if (_dieTimes != times) [[unlikely]]
        [this, &times]() __attribute__((noinline)) {
            _dieTimes = times;
            for (std::size_t i = 0; i < DIE_STEPS; ++i) {
                _dieWaits[i] = waitOf(times->gameDie, DIE_TYPES[i]);
                _dieWaits[DIE_STEPS + i] = waitOf(times->gameDieProcess, DIE_TYPES[i]);
            }
        }();
#ifndef NDEBUG
    for (std::size_t i = 0; i < DIE_STEPS; ++i) {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        assert(same(_dieWaits[i], waitOf(times->gameDie, DIE_TYPES[i])));
        assert(same(_dieWaits[DIE_STEPS + i], waitOf(times->gameDieProcess, DIE_TYPES[i])));
    }
#endif
    return _dieWaits;
}

void CGridRunner::killTriggeredGems(double dieTime) { killPass(dieTime, KillFrom::list); }

bool CGridRunner::visitFound() {
    const Grid& grid = *_grid;
    const bool known = _foundKnown && _foundPlacings == grid.placings();
    _foundKnown = false;
    if (!known || grid.offBoard() != 0) return false;
    // Every gem is filed under a cell of the board (none stands off it), alone (a cell filing two
    // would be read by its first) and not in a hole (the search looks at cells only).
    for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
        const std::uint16_t filled = grid.filledRow(y);
        if (filled != grid.loneRow(y) || (filled & ~grid.cellRows[static_cast<std::size_t>(y)]) != 0) return false;
    }
#ifndef NDEBUG
    std::size_t filed = 0;
    for (std::int32_t y = 0; y < Grid::CELLS; ++y) filed += static_cast<std::size_t>(std::popcount(grid.filledRow(y)));
    assert(filed == grid.gems.size());
#endif
    _visitNow.reset(grid.gems.size());
    for (std::size_t w = 0; w < _found.size(); ++w)
        for (std::uint64_t bits = _found[w]; bits != 0; bits &= bits - 1)
            _visitNow.set(grid.placeInCell(64 * w + static_cast<std::size_t>(std::countr_zero(bits))));
    return true;
}

void CGridRunner::killPass(double dieTime, KillFrom from) {
    const bool playerMove = _slide != nullptr;
    auto h = host();
    _killedGems.clear();
    _killedCells.clear();
    _objectiveGems.clear();
    _objectiveCells.clear();
    std::uint32_t pending = 0;
    const Game::Classifier is(*_game);
    Game::ObjectiveReader objectives(*_game);

    // The gem is listed as killed already.
    auto transform = [this](const GemPtr& gem, bool playerMove) {
        _grid->removeType(gem->type);
        _game->tranformGem(gem, playerMove);
        _grid->addType(gem->type);
        gem->transformed = true;
    };

    // Neither branch below touches a gem that is marked, or neither triggered nor given a power.
    const auto untouched = [](const Gem& g) { return g.deathMarked || (!g.triggered() && !g.transformPower); };
    // By index: a listener or hook may add gems. A run of untouched gems is scanned with the list's
    // bounds held: it reads the gems only, which changes nothing. Of those, a marked gem that waits
    // for its effect is noted.
    const GemList& gems = _grid->gems;
    const std::uint64_t placings = _grid->placings();
    // Listed, the places below listEnd outside _visitNow hold untouched gems.
    std::size_t listEnd = 0;
    if (from == KillFrom::noted) {
        std::swap(_visitNow, _toVisit);
        listEnd = gems.size();
        assert(_visitNow.size == listEnd && _waiting.size == listEnd);
    } else {
        // After a reset no gem is marked, so that none waits for its effect yet.
        if (from == KillFrom::search && visitFound()) listEnd = gems.size();
        _waiting.reset(gems.size());
#ifndef NDEBUG
        for (std::size_t j = 0; j < listEnd; ++j) assert(!gems[j]->deathMarked);
#endif
    }
    _toVisit.reset(gems.size());
    // The points of the pass's gems are added to a score held plainly through it.
    Game::ScoreHold heldScore(*_game);
    for (std::size_t i = 0; i < gems.size(); ++i) {
        if (i < listEnd) {
            const std::size_t next = _visitNow.next(i);
#ifndef NDEBUG
            for (std::size_t j = i; j < next; ++j) assert(untouched(*gems[j]));
#endif
            i = next;
            if (i < listEnd && untouched(*gems[i])) continue;
        }
        if (i >= listEnd) {
            const GemPtr* const first = gems.data();
            const GemPtr* const end = first + gems.size();
            const GemPtr* p = first + i;
            for (; p < end; ++p) {
                const Gem& g = **p;
                if (g.deathMarked) {
                    if (g.triggered() && !g.effectProcessed) [[unlikely]]
                        _waiting.set(static_cast<std::size_t>(p - first));
                    continue;
                }
                if (g.triggered() || g.transformPower) break;
            }
            i = static_cast<std::size_t>(p - first);
            if (i >= gems.size()) break;
        }
        // What the pass notes of the gem at i for the effect step and the next pass.
        const auto note = [&](const Gem& g) __attribute__((always_inline)) {
            if (g.triggered() && !g.effectProcessed) {
                ++pending;
                _waiting.set(i);
            } else {
                _waiting.unset(i);
            }
            if (!untouched(g)) _toVisit.set(i);
        };
        // Whether the game rules the gem, read again after each signal and each hook of the host or
        // the rule book (the rest of the game's calls leave gems' rule books alone).
        const Gem& visited = *gems[i];
        bool own = is.ruled(visited);
        const bool kill = visited.triggered() && !is.dead(visited, own);
        if (!kill && (is.dead(visited, own) || visited.triggered() || !visited.transformPower)) {
            note(visited);
            continue;
        }
        // Killed or transformed: listed as killed from here on, the list holding the gem through the
        // hooks below (which may take it off the board); taken off the list again when it lives on.
        _killedGems.push_back(gems[i]);
        [[maybe_unused]] const std::size_t listed = _killedGems.size();
        const GemPtr& gem = _killedGems.back();
        bool killed = true;
        if (kill) {
            gem->deathMarked = true;
            if (!is.invincible(*gem, own) && gem->wrappers <= 0) {
                gem->lives = is.ticking(*gem, own) ? 0 : gem->lives - 1;
                if (gem->kind() == Gem::fixedKind(V::GEM_TYPE_BUSH))
                    gem->signalTypeTransformed.dispatch(nullptr);
                else
                    gem->signalLivesChanged.dispatch();
                own = is.ruled(*gem);
            }
            if (is.dead(*gem, own)) {
                if (objectives.objective(*gem)) _objectiveGems.push_back(gem);
                _game->pickGem(*gem);
                if (is.droppable(*gem, own)) _game->dropGem(*gem);
                if (is.flaming(*gem, own)) _game->extinguishGem(*gem);
                if (is.floating(*gem, own)) _game->popGem(*gem);
                gem->points = static_cast<std::uint32_t>(std::max(0.0, h->addGemToScore(gem)));
                if (const CellPtr& cell = cellAt(gem->gridX, gem->gridY)) {
                    own = is.ruled(*gem);
                    if (cell->ice > 0 && is.canRemoveIce(*gem, own)) {
                        --cell->ice;
                        _game->removeIce(*cell);
                        _killedCells.push_back(cell);
                        _objectiveCells.push_back(cell);
                    }
                    if (cell->ice == 0 && is.canAddIce(*gem, own)) {
                        ++cell->ice;
                        if (std::find(_killedCells.begin(), _killedCells.end(), cell) == _killedCells.end())
                            _killedCells.push_back(cell);
                    }
                }
            }
            // The game transforms no gem it finds dead without wrappers or a pending power
            // (Game::canTransformGem): it is not asked of those.
            const bool gameDead = _game->isDeadGem(*gem);
            const bool asked = !gameDead || gem->wrappers > 0 || gem->transformPower;
            assert(asked || !_game->canTransformGem(*gem, playerMove));
            if (asked && _game->canTransformGem(*gem, playerMove))
                transform(gem, playerMove);
            else
                killed = is.ruled(*gem) ? gameDead : gem->dead();
        } else {
            transform(gem, playerMove);
            gem->transformPower.reset();
        }
        assert(_killedGems.size() == listed);
        note(*gem);
        if (!killed) _killedGems.pop_back();
        // A hook that added, removed or moved a gem leaves the bits of the list behind (a removal
        // even its length): the rest of it is walked whole.
        if (listEnd != 0 && _grid->placings() != placings) [[unlikely]]
            listEnd = 0;
    }
    // Known only while no hook of the pass added, removed or moved a gem.
    _bitsValid = _grid->placings() == placings;
    _bitsPlacings = placings;

    heldScore.end();
    _game->signalScoreChanged.dispatch(_game->score());
    _game->signalObjectiveChanged.dispatch();

    const TimeSet& times = *_game->timeSet;
    double killWait = dieTime, effectWait = dieTime;
    if (dieTime == 0) {
        std::size_t step = DIE_DEFAULT;
        for (const auto& gem : _killedGems) {
            // A gem a match killed was struck by none: its link holds no gem to lock.
            if (Gem::holdsLink(gem->triggeredBy))
                if (const auto by = gem->triggeredBy.lock(); by && by->kind() == Gem::fixedKind(V::GEM_TYPE_BOMB)) {
                    step = DIE_BOMB;
                    break;
                }
            if (isZonePower(*gem)) {
                step = DIE_ZONE;
                break;
            }
        }
        const DieWaits& waits = dieWaits();
        killWait = waits[step];
        if (pending > 0) effectWait = waits[DIE_STEPS + step];
    }

    _grid->signalKillComplete.dispatch(_killedGems, _killedCells, killWait, times.gamePoints);
    if (!_objectiveGems.empty()) _grid->signalObjectiveGems.dispatch(_objectiveGems, killWait);
    if (!_objectiveCells.empty()) _grid->signalObjectiveCells.dispatch(_objectiveCells, killWait);

    if (pending > 0)
        delay(effectWait, [this] { processEffects(); });
    else
        delay(killWait, [this] { respawnKilledGems(); });
}

std::uint32_t CGridRunner::getGemRemovalScore(const GemPtr& gem, const Game& game) {
    const Game::Classifier is(game);
    if (!gem || is.invincible(*gem)) return 0;
    std::uint32_t score = 1;
    if (is.special(*gem)) score += 3;
    if (is.locked(*gem)) score += 10;
    if (is.flaming(*gem)) score += 15;
    if (is.floating(*gem)) score += 15;
    if (is.ticking(*gem)) score += 100;
    if (!is.chainable(*gem)) score += 10;
    if (gem->kind() == Gem::fixedKind(V::GEM_TYPE_SPREADER)) score += 50;

    const LevelData& data = *game.level->levelData;
    if (const rt::Value* goal = data.picks.isObject() ? data.picks.asObject().find(gem->type) : nullptr) {
        const std::int64_t target = whole(*goal);
        const std::int64_t done = game.pickedByType.countOf(*gem);
        if (target == -1) score += 50;
        if (target > 0 && done < target) score += 15;
    }
    const Grid& grid = *game.grid;
    if (data.drops.isObject() && data.drops.size() > 0)
        for (std::int32_t y = gem->gridY; y >= 1; --y)
            if (const Gem* g = grid.gemAt(gem->gridX, y); g && is.droppable(*g)) score += 10;
    if (Grid::inBounds(gem->gridX, gem->gridY))
        if (const GridCell* cell = grid.cells[static_cast<std::size_t>(Grid::CELLS * gem->gridY + gem->gridX)].get())
            score += 30 * cell->ice;
    return score;
}

}  // namespace tesselgrove
