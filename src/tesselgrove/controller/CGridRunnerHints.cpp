// The moves the board allows, handed back with the turn, and the reshuffle.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <type_traits>
#include <utility>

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

// A move of three gems from runs of these lengths around a cell, one of them next to it, where
// `locked(d, i)` says whether place i of direction d's run is locked: for each of its gems the
// direction (two bits) and the place in the run (a bit) it is taken from, three bits each, and
// FOUND; 0 when the runs hold none.
constexpr std::uint32_t FOUND = 1u << 15;
template <class Locked>
constexpr std::uint32_t moveShape(const std::array<std::uint32_t, 4>& length, Locked locked) {
    // The place each gem of the move was taken from, and its direction.
    std::array<std::uint32_t, 3> taken{};
    std::array<std::size_t, 3> from{};
    std::size_t size = 0;
    const auto add = [&](std::size_t d, std::uint32_t i) {
        taken[size] = static_cast<std::uint32_t>(d) | i << 2;
        from[size] = d;
        ++size;
    };
    const auto shape = [&] { return FOUND | taken[0] | taken[1] << 3 | taken[2] << 6; };
    // The gems beside the mover make a line through the cell: both across the mover's axis, or
    // both on the far side.
    const auto makesLine = [&](std::size_t mover) {
        const std::size_t a = from[1], b = from[2];
        return (a % 2 != mover % 2 && b % 2 != mover % 2) || (a == opposite(mover) && b == opposite(mover));
    };
    // A line through the cell for the mover, when the runs hold one.
    const auto assembleLine = [&](std::size_t mover) {
        size = 1;
        const std::size_t across = (mover + 1) % 4;
        if (length[across] + length[opposite(across)] >= 2) {
            for (std::size_t d = 0; d < 4 && size < 3; ++d)
                if (d % 2 != mover % 2)
                    for (std::uint32_t i = 0; i < length[d] && size < 3; ++i) add(d, i);
        } else if (length[opposite(mover)] == 2) {
            for (std::uint32_t i = 0; i < 2; ++i) add(opposite(mover), i);
        }
        return size == 3;
    };
    for (std::size_t d = 0; d < 4; ++d) {
        // The run must start with a gem that could be swapped in.
        if (length[d] == 0 || locked(d, 0)) continue;
        size = 0;
        add(d, 0);
        for (std::size_t d2 = 0; d2 < 4 && size < 3; ++d2) {
            if (d2 == d || length[d2] == 0) continue;
            if (locked(d2, 0) && length[d2] < 2 && length[opposite(d2)] == 0) continue;
            bool lockedAdded = false;
            for (std::uint32_t i = 0; i < length[d2] && size < 3; ++i) {
                add(d2, i);
                lockedAdded = lockedAdded || locked(d2, i);
            }
            if (lockedAdded) ++d2;
        }
        // Three gems at right angles make no line: the mover's own line, if any, is listed.
        if ((size == 3 && makesLine(d)) || assembleLine(d)) return shape();
    }
    return 0;
}

// A run's code: 0 for none; 1 + whether its place is locked for a run of one; 3 + whether its
// first place is locked + 2 * whether its second is for a run of two.
constexpr std::size_t RUN_CODES = 7;
constexpr std::array<std::uint32_t, 3> RUN_CODE_BASE = {0, 1, 3};
// moveShape for every shape of the runs, by the codes of the runs N, E, S, W (N lowest).
constexpr std::array<std::uint16_t, RUN_CODES * RUN_CODES * RUN_CODES * RUN_CODES> SHAPES = [] {
    std::array<std::uint16_t, RUN_CODES * RUN_CODES * RUN_CODES * RUN_CODES> shapes{};
    for (std::size_t key = 0; key < shapes.size(); ++key) {
        std::array<std::uint32_t, 4> length{};
        std::array<std::array<bool, 2>, 4> locks{};
        for (std::size_t d = 0, k = key; d < 4; ++d, k /= RUN_CODES) {
            const auto code = static_cast<std::uint32_t>(k % RUN_CODES);
            length[d] = code == 0 ? 0 : code < 3 ? 1 : 2;
            const std::uint32_t bits = code - RUN_CODE_BASE[length[d]];
            locks[d] = {(bits & 1) != 0, (bits & 2) != 0};
        }
        shapes[key] = static_cast<std::uint16_t>(
            moveShape(length, [&locks](std::size_t d, std::uint32_t i) { return locks[d][i]; }));
    }
    return shapes;
}();

}  // namespace

void CGridRunner::readBoard(bool all) {
    if (all)
        readPlaces<true>();
    else
        readPlaces<false>();
}

template <bool all>
void CGridRunner::readPlaces() {
    static constexpr std::uint32_t BOMB = Gem::fixedKind(V::GEM_TYPE_BOMB);
    // A gem whose rule book is not the runner's game (or that has none): what its own says.
    const auto ask = [](Gem& g) {
        const std::uint32_t kind = g.kind();
        Place p{&g, kind};
        if (all && kind == BOMB) p.marks = Place::BOMB;
        const GemRules* rules = g.rules();
        if (!rules) return p;
        if (rules->isChainableKind(kind, g)) p.line = kind + 1;
        if (!all) return p;
        const GemRules::BoardMarks marks = rules->boardMarks(g);
        p.marks |= (marks.locked ? Place::LOCKED : 0) | (marks.special ? Place::SPECIAL : 0);
        return p;
    };
    // The runner's game rules nearly every gem (as the runner holds it). Its marks are read inline
    // (its predicates are final, so no rule book can answer them otherwise).
    const Game& game = *_game;
    Game::SearchMarksReader reader(game);
    bool own = true;
    const auto read = [&](Place& p, Gem& g) __attribute__((always_inline)) {
        if (!g.ruledBy(_game)) [[unlikely]] {
            p = ask(g);
            own = false;
            return;
        }
        const std::uint32_t kind = g.kind();
        // A gem of the game of the kind the last read found here has the same line mark.
        if (!all && p.kind == kind && p.game()) {
            assert(p.line == (game.isChainableKind(kind, g) ? kind + 1 : Place::NO_LINE));
            p.gem = &g;
            p.marks = Place::GAME;
            return;
        }
        const Game::SearchMarks m = reader.read<all>(g);
        assert(m.chainable == game.isChainableKind(kind, g));
        assert(!all || (m.locked == game.boardMarks(g).locked && m.special == game.boardMarks(g).special));
        p.gem = &g;
        p.kind = kind;
        p.line = m.chainable ? kind + 1 : Place::NO_LINE;
        p.marks = !all ? Place::GAME : Place::gameMarks(m.locked, m.special, kind == BOMB);
    };

    // The board's places from the grid's index: the first gem of a place, as in its look-ups. Their
    // line marks, and with `all` their marks, are also kept apart (held in locals: the table's
    // writes may alias any member).
    Grid& grid = *_grid;
    Place* const places = _places.data();
    std::uint8_t* const lines = _lines.data();
    std::uint8_t* const marks = _placeMarks.data();
    std::uint32_t lineMax = 0;
    const auto readCell = [&](std::int32_t x, std::int32_t y) __attribute__((always_inline)) {
        const std::int32_t at = placeOf(x, y);
        if (Gem* const gem = grid.gemAt(x, y)) {
            read(places[at], *gem);
            lineMax |= places[at].line;
            lines[at] = static_cast<std::uint8_t>(places[at].line);
            if (all) marks[at] = places[at].marks;
        } else {
            places[at] = Place{};
            lines[at] = Place::NO_LINE;
            if (all) marks[at] = 0;
        }
    };
    // A place of a table without the marks, all of whose gems are the game's, stands as read while
    // the gems filed under its cell stay and keep their kinds and rule books (its line mark depends
    // only on its kind). A cell of several gems is read again (its first gem is found by position).
    const std::array<std::uint16_t, Grid::CELLS> refiled = grid.takeRefiled(this);
    const std::array<std::uint16_t, Grid::CELLS> changed = Gem::takeChangedCells(this);
    const bool kept = !all && _placesOwn && _linesRead && _readGrid == &grid;
    _readGrid = &grid;
    if (kept) {
        for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
            const auto row = static_cast<std::size_t>(y);
            for (std::uint32_t visit = refiled[row] | changed[row] | (grid.filledRow(y) & ~grid.loneRow(y));
                 visit != 0; visit &= visit - 1)
                readCell(static_cast<std::int32_t>(std::countr_zero(visit)), y);
        }
    } else {
        for (std::int32_t y = 0; y < Grid::CELLS; ++y)
            for (std::int32_t x = 0; x < Grid::CELLS; ++x) readCell(x, y);
    }
    // The margins hold only gems that stand off the board, which are rare: they are read from the
    // list (the first gem of a place written last) and cleared by the next read.
    if (_marginsRead) {
        for (std::int32_t y = -MARGIN; y < Grid::CELLS + MARGIN; ++y)
            for (std::int32_t x = -MARGIN; x < Grid::CELLS + MARGIN; ++x)
                if (!Grid::inBounds(x, y)) places[placeOf(x, y)] = Place{};
        _marginsRead = false;
    }
    if (grid.offBoard() != 0)
        for (auto it = grid.gems.rbegin(); it != grid.gems.rend(); ++it) {
            Gem& g = **it;
            if (g.gridCell != Gem::OFF_BOARD || g.gridX < -MARGIN || g.gridX >= Grid::CELLS + MARGIN ||
                g.gridY < -MARGIN || g.gridY >= Grid::CELLS + MARGIN)
                continue;
            read(places[placeOf(g.gridX, g.gridY)], g);
            _marginsRead = true;
        }
    _placesOwn = own;
    if (_marginLines || _marginsRead) {
        forMargins([&](std::int32_t at) {
            lineMax |= places[at].line;
            lines[at] = static_cast<std::uint8_t>(places[at].line);
        });
        _marginLines = _marginsRead;
    }
    if (all) keepMargins();
    _linesRead = lineMax <= 0xFF;
#ifndef NDEBUG
    // As a read of every place into a fresh table finds them, but for the marks a read with them
    // left on the places not read again.
    if (kept) {
        auto keptPlaces = _places;
        for (Place& p : keptPlaces) p.marks &= Place::GAME;
        const auto keptLines = _lines;
        const bool keptOwn = _placesOwn, keptLinesRead = _linesRead;
        _places.fill(Place{});
        _readGrid = nullptr;
        readPlaces<false>();
        assert(keptPlaces == _places && keptLines == _lines && keptOwn == _placesOwn && keptLinesRead == _linesRead);
    }
#endif
}

template <class Visit>
void CGridRunner::forMargins(Visit visit) {
    for (std::int32_t y = -MARGIN; y < Grid::CELLS + MARGIN; ++y)
        for (std::int32_t x = -MARGIN; x < Grid::CELLS + MARGIN; ++x)
            if (!Grid::inBounds(x, y)) visit(placeOf(x, y));
}

void CGridRunner::keepMargins() {
    if (!_marginMarks && !_marginsRead) return;
    forMargins([this](std::int32_t at) { _placeMarks[static_cast<std::size_t>(at)] = placeAt(at).marks; });
    _marginMarks = _marginsRead;
}

// Every place of the board's rows at once, a byte a lane.
void CGridRunner::readRuns() {
    assert(_linesRead);
    const std::uint8_t* const l = _lines.data();
    std::uint8_t* const runs = _runs.data();
    for (std::int32_t i = RUNS_FROM; i < RUNS_FROM + RUN_PLACES; ++i) {
        const std::uint8_t line = l[i];
        const auto run = [&](std::int32_t step) -> std::uint8_t {
            const std::uint8_t one = l[i + step] == line;
            return static_cast<std::uint8_t>(one + (one & (l[i + 2 * step] == line)));
        };
        const auto runs4 = static_cast<std::uint8_t>(run(PLACE_STEPS[0]) | run(PLACE_STEPS[1]) << 2 |
                                                     run(PLACE_STEPS[2]) << 4 | run(PLACE_STEPS[3]) << 6);
        runs[i] = line != Place::NO_LINE ? runs4 : 0;
    }
}

void CGridRunner::readMarks() {
    static constexpr std::uint32_t BOMB = Gem::fixedKind(V::GEM_TYPE_BOMB);
    assert(_placesOwn);
    const Game& game = *_game;
    Game::SearchMarksReader reader(game);
    // By kind number below KINDS_HELD, from the first gem of the kind: the marks all its gems have,
    // or BY_CELL for a kind whose gems are read one by one; UNLEARNT before (a kind beyond is read
    // as BY_CELL).
    static constexpr std::uint32_t KINDS_HELD = 64;
    static constexpr std::uint8_t BY_CELL = 0x80, UNLEARNT = BY_CELL | 0x40;
    std::array<std::uint8_t, KINDS_HELD> byKind;
    byKind.fill(UNLEARNT);
    std::uint8_t* const marks = _placeMarks.data();
    const auto mark = [&](Place& p, std::int32_t at) {
        Gem* const g = p.gem;
        if (!g) {
            marks[at] = 0;
            return;
        }
        const std::uint32_t kind = p.kind;
        assert(kind == g->kind());
        const auto read = [&] {
            const Game::SearchMarks m = reader.read<true>(*g);
            return Place::gameMarks(m.locked, m.special, kind == BOMB);
        };
        // Beyond its kind's marks a gem is locked where it is wrapped and special where it has a power
        // (Game::lockedWith, specialWith).
        const auto withGem = [&](std::uint8_t k) {
            return static_cast<std::uint8_t>(k | (game.isWrappedGem(*g) ? Place::LOCKED : 0) |
                                             (g->powerKind() != 0 ? Place::SPECIAL : 0));
        };
        std::uint8_t k = kind < KINDS_HELD ? byKind[kind] : BY_CELL;
        std::uint8_t m;
        if ((k & BY_CELL) == 0) [[likely]] {
            m = withGem(k);
        } else {
            if (k == UNLEARNT) {
                const Game::SearchMarksReader::KindMarks alike = reader.kindMarks(*g);
                k = byKind[kind] =
                    alike.byCell ? BY_CELL : Place::gameMarks(alike.locked, alike.special, kind == BOMB);
            }
            m = (k & BY_CELL) != 0 ? read() : withGem(k);
        }
        assert(m == read());
        marks[at] = p.marks = m;
    };
    Place* const places = _places.data();
    for (std::int32_t y = 0; y < Grid::CELLS; ++y)
        for (std::int32_t x = 0, at = placeOf(0, y); x < Grid::CELLS; ++x, ++at) mark(places[at], at);
    if (_marginsRead) forMargins([&](std::int32_t at) { mark(places[at], at); });
    keepMargins();
}

// The place's gem stands at the place, which is where the grid files it.
const CGridRunner::GemPtr& CGridRunner::gemOf(const Place& place) const {
    const GemPtr& gem = _grid->gemRef(place.gem->gridX, place.gem->gridY);
    assert(gem.get() == place.gem && &place == &placeAt(placeOf(gem->gridX, gem->gridY)));
    return gem;
}

void CGridRunner::handBackAsSearched() {
    _placesStand = true;
    getNextMove();
}

// The runs of one line mark beside a gem's cell: per direction (N, E, S, W), how many places in a
// row from the cell's neighbour hold a gem of that mark (0 to 2).
struct CGridRunner::MoveRuns {
    const Place* origin;
    std::array<std::uint32_t, 4> length;

    // Place i of direction d's run, nearest first.
    const Place* at(std::size_t d, std::uint32_t i) const {
        return origin + static_cast<std::int32_t>(i + 1) * PLACE_STEPS[d];
    }
    bool locked(std::size_t d, std::uint32_t i) const { return at(d, i)->locked(); }

    // The runs of the mark; whether they hold the three gems a move needs.
    bool read(std::uint32_t line) {
        std::uint32_t total = 0;
        for (std::size_t d = 0; d < 4; ++d) {
            const std::uint32_t next = origin[PLACE_STEPS[d]].line == line;
            length[d] = next + (next & (origin[2 * PLACE_STEPS[d]].line == line));
            total += length[d];
        }
        return total >= 3;
    }

    // A move of three gems around the cell from the runs, one of them next to it: its places.
    bool find(std::array<const Place*, 3>& move) const {
        // The shape of the runs: per direction, its length and which of its places are locked.
        std::size_t key = 0;
        for (std::size_t d = 4; d-- > 0;) {
            const std::uint32_t n = length[d];
            const std::uint32_t first = n > 0 && at(d, 0)->locked(), second = n > 1 && at(d, 1)->locked();
            key = key * RUN_CODES + RUN_CODE_BASE[n] + first + 2 * second;
        }
        const std::uint32_t shape = SHAPES[key];
        assert(shape == moveShape(length, [this](std::size_t d, std::uint32_t i) { return locked(d, i); }));
        if (shape == 0) return false;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t taken = shape >> (3 * k);
            move[k] = at(taken & 3, (taken >> 2) & 1);
        }
        return true;
    }
};

CGridRunner::RowBits CGridRunner::lineStarts(RowBits& pairs) const {
    if (!_linesRead) return lineStartsByMark(pairs);
    // By place, from the line marks and the marks kept apart, every place of the board's rows at
    // once, a byte a lane: whether a line can start there (bit 0) and whether a special move can (bit 1).
    std::array<std::uint8_t, RUNS_FROM + RUN_PLACES> found;
    const std::uint8_t* const l = _lines.data();
    const std::uint8_t* const m = _placeMarks.data();
    static constexpr std::int32_t N = PLACE_STEPS[0], E = PLACE_STEPS[1], S = PLACE_STEPS[2], W = PLACE_STEPS[3];
    for (std::int32_t i = RUNS_FROM; i < RUNS_FROM + RUN_PLACES; ++i) {
        const std::uint8_t n = l[i + N], e = l[i + E], s = l[i + S], w = l[i + W];
        // Two neighbours of the same line mark (N and S, ...), and a neighbour's mark continued beyond it.
        const std::uint8_t live = n != Place::NO_LINE, liveS = s != Place::NO_LINE, liveE = e != Place::NO_LINE;
        const std::uint8_t ns = live & (n == s), ne = live & (n == e), nw = live & (n == w);
        const std::uint8_t se = liveS & (s == e), sw = liveS & (s == w), ew = liveE & (e == w);
        const std::uint8_t bn = n == l[i + 2 * N], be = e == l[i + 2 * E], bs = s == l[i + 2 * S],
                           bw = w == l[i + 2 * W];
        // Three neighbours of one mark, or two and one of them continued beyond.
        const std::uint8_t three = (ns & (ne | nw)) | (ne & nw) | (se & sw);
        const std::uint8_t beyond = (ns & (bn | bs)) | (ne & (bn | be)) | (nw & (bn | bw)) | (se & (bs | be)) |
                                    (sw & (bs | bw)) | (ew & (be | bw));
        const std::uint8_t start = three | beyond;
        // A special move is a swap of a special or colour bomb with its neighbour.
        const std::uint8_t pair = ((m[i] & (Place::SPECIAL | Place::BOMB)) |
                                   ((m[i + N] | m[i + E] | m[i + S] | m[i + W]) & Place::BOMB)) != 0;
        found[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(start | pair << 1);
    }
    // A byte a place to a bit a place, eight places at a time.
    const auto bits = [&found](std::int32_t at, std::uint32_t bit) {
        std::uint64_t eight;
        std::memcpy(&eight, &found[static_cast<std::size_t>(at)], sizeof eight);
        constexpr std::uint64_t LOW = 0x0101010101010101u, GATHER = 0x0102040810204080u;
        const auto row = static_cast<std::uint32_t>((((eight >> bit) & LOW) * GATHER) >> 56) |
                         ((found[static_cast<std::size_t>(at) + 8] >> bit) & 1u) << 8;
        return static_cast<std::uint16_t>(row << MARGIN);
    };
    static_assert(Grid::CELLS == 9);
    RowBits starts{};
    pairs = {};
    for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
        starts[static_cast<std::size_t>(y + MARGIN)] = bits(placeOf(0, y), 0);
        pairs[static_cast<std::size_t>(y + MARGIN)] = bits(placeOf(0, y), 1);
    }
#ifndef NDEBUG
    // As the rows of each line mark find them, on the board.
    RowBits markPairs;
    const RowBits byMark = lineStartsByMark(markPairs);
    for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
        const auto r = static_cast<std::size_t>(y + MARGIN);
        constexpr std::uint32_t BOARD = ((1u << Grid::CELLS) - 1) << MARGIN;
        assert((starts[r] & BOARD) == (byMark[r] & BOARD) || byMark[r] == 0xFFFF);
        assert((pairs[r] & BOARD) == (markPairs[r] & BOARD) || markPairs[r] == 0xFFFF);
    }
#endif
    return starts;
}

CGridRunner::RowBits CGridRunner::lineStartsByMark(RowBits& pairs) const {
    // At most this many line marks are followed; a board with more keeps every cell.
    static constexpr std::size_t MARKS_MAX = 16;
    std::array<std::uint32_t, MARKS_MAX> marks{};  // NO_LINE where none was met yet
    std::array<RowBits, MARKS_MAX> rows;           // cleared as each mark is met
    // By a mark's low bits: its place among the marks, as last found (checked before use).
    std::array<std::uint8_t, 64> hints{};
    std::size_t count = 0;
    RowBits specials{}, bombs{};  // the places of specials or colour bombs, and of colour bombs alone
    bool specialsMet = false;
    // The board's places, and the margins while a gem off the board was read into them.
    const auto note = [&](auto from, auto to) {
        for (std::int32_t y = from; y < to; ++y) {
            const Place* p = &placeAt(placeOf(from, y));
            std::uint16_t bit = static_cast<std::uint16_t>(1u << (from + MARGIN));
            for (std::int32_t x = from; x < to; ++x, ++p, bit = static_cast<std::uint16_t>(bit << 1)) {
                const std::uint32_t line = p->line;
                if (p->marks & (Place::SPECIAL | Place::BOMB)) [[unlikely]] {
                    specialsMet = true;
                    specials[static_cast<std::size_t>(y + MARGIN)] |= bit;
                    if (p->marks & Place::BOMB) bombs[static_cast<std::size_t>(y + MARGIN)] |= bit;
                }
                if (line == Place::NO_LINE) continue;
                std::uint8_t& hint = hints[line % hints.size()];
                std::size_t i = hint;
                if (marks[i] != line) {
                    i = 0;
                    while (i < count && marks[i] != line) ++i;
                    if (i == count) {
                        if (count == MARKS_MAX) return false;
                        marks[count] = line;
                        rows[count++] = {};
                    }
                    hint = static_cast<std::uint8_t>(i);
                }
                rows[i][static_cast<std::size_t>(y + MARGIN)] |= bit;
            }
        }
        return true;
    };
    if (!(_marginsRead ? note(std::integral_constant<std::int32_t, -MARGIN>{},
                              std::integral_constant<std::int32_t, Grid::CELLS + MARGIN>{})
                       : note(std::integral_constant<std::int32_t, 0>{},
                              std::integral_constant<std::int32_t, Grid::CELLS>{}))) {
        RowBits every;
        every.fill(0xFFFF);
        pairs = every;
        return every;
    }
    // A special move is a swap of a special or colour bomb with its neighbour.
    pairs = {};
    if (specialsMet)
        for (std::size_t r = MARGIN; r < MARGIN + Grid::CELLS; ++r)
            pairs[r] = static_cast<std::uint16_t>(specials[r] | bombs[r - 1] | bombs[r + 1] | (bombs[r] << 1) |
                                                  (bombs[r] >> 1));
    // Four rows at a time, a row in each 16 bits; the bits a shift carries from one row into the
    // next fall on places beyond the margins.
    const auto four = [](const RowBits& bits, std::int32_t row) {
        std::uint64_t v;
        std::memcpy(&v, &bits[static_cast<std::size_t>(row)], sizeof v);
        return v;
    };
    RowBits starts{};
    for (std::size_t i = 0; i < count; ++i) {
        const RowBits& mark = rows[i];
        for (std::int32_t r = MARGIN; r < MARGIN + Grid::CELLS; r += 4) {
            const std::uint64_t here = four(mark, r);
            const std::uint64_t n1 = four(mark, r - 1), n2 = four(mark, r - 2);
            const std::uint64_t s1 = four(mark, r + 1), s2 = four(mark, r + 2);
            const std::uint64_t w1 = here << 1, w2 = here << 2, e1 = here >> 1, e2 = here >> 2;
            // Three of the four neighbours, or two and a place beyond one of them.
            const std::uint64_t two = (n1 & (s1 | w1 | e1)) | (s1 & (w1 | e1)) | (w1 & e1);
            const std::uint64_t three = (n1 & s1 & (w1 | e1)) | (w1 & e1 & (n1 | s1));
            const std::uint64_t beyond = (n1 & n2) | (s1 & s2) | (w1 & w2) | (e1 & e2);
            const std::uint64_t found = four(starts, r) | three | (two & beyond);
            std::memcpy(&starts[static_cast<std::size_t>(r)], &found, sizeof found);
        }
    }
    return starts;
}

void CGridRunner::searchMoves(std::vector<PotentialMove>& moves) {
    static_assert(_directions.size() == PLACE_STEPS.size());
    static constexpr std::int32_t N = PLACE_STEPS[0], E = PLACE_STEPS[1], S = PLACE_STEPS[2], W = PLACE_STEPS[3];
    // Right after a match search of the board as it stands, its table is taken with the marks read.
    if (std::exchange(_placesStand, false) && _placesOwn) {
        readMarks();
#ifndef NDEBUG
        const auto searched = _places;
        const bool margins = _marginsRead;
        const auto lines = _lines;
        const auto marks = _placeMarks;
        const bool linesRead = _linesRead;
        readBoard(true);
        assert(searched == _places && margins == _marginsRead);
        assert(linesRead == _linesRead && (!linesRead || (lines == _lines && marks == _placeMarks)));
#endif
    } else {
        readBoard(true);
    }
    const CellList& cells = _grid->cells;
    std::vector<PotentialMove>& specials = _specialMoves;
    specials.clear();
    moves.clear();
    // The gem of a place, the one the grid files at its cell.
    const auto gemOfPlace = [this](const Place& place) {
        assert(gemOf(place).get() == place.gem);
        return place.gem;
    };

    // A swap of two specials, or of a colour bomb with a gem that can be matched.
    const auto addSpecialPairs = [&](const Place& g) {
        for (const Place* other : {&g + N, &g + E, &g + S, &g + W})
            if (other->gem && !other->locked() &&
                (((g.marks & other->marks) & Place::SPECIAL) || ((g.marks & Place::BOMB) && other->chainable()) ||
                 ((other->marks & Place::BOMB) && g.chainable())))
                specials.push_back(PotentialMove(true, {gemOfPlace(g), gemOfPlace(*other)}));
    };

    MoveRuns runs{};
    std::array<const Place*, 3> move{};
    const auto tryLine = [&](std::uint32_t line) {
        if (runs.read(line) && runs.find(move))
            moves.push_back(PotentialMove(false, {gemOfPlace(*move[0]), gemOfPlace(*move[1]), gemOfPlace(*move[2])}));
    };

    // Only the cells where a line can start and those where a special move can are visited.
    RowBits pairs;
    const RowBits starts = lineStarts(pairs);
    for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
        const std::uint32_t rowStarts = starts[static_cast<std::size_t>(y + MARGIN)] >> MARGIN;
        const std::uint32_t rowPairs = pairs[static_cast<std::size_t>(y + MARGIN)] >> MARGIN;
        const Place* const row = &placeAt(placeOf(0, y));
        const CellPtr* const rowCells = &cells[static_cast<std::size_t>(Grid::CELLS * y)];
        for (std::uint32_t visit = (rowStarts | rowPairs) & ((1u << Grid::CELLS) - 1); visit != 0;
             visit &= visit - 1) {
            const auto x = static_cast<std::int32_t>(std::countr_zero(visit));
            const Place* const g = row + x;
            if (!g->gem || g->locked() || !rowCells[x]) continue;

            // A special is one of the two gems of a special move, a colour bomb the other.
            if (((rowPairs >> x) & 1) != 0 &&
                ((g->marks & (Place::SPECIAL | Place::BOMB)) |
                 ((g[N].marks | g[E].marks | g[S].marks | g[W].marks) & Place::BOMB)) != 0) [[unlikely]]
                addSpecialPairs(*g);
            if (((rowStarts >> x) & 1) == 0) continue;

            // The kinds two neighbours at least chain with (by their line marks), in the order of the
            // grid's neighbours (W, N, S, E): a kind only one chains with makes no move.
            const std::uint32_t n = g[N].line, e = g[E].line, s = g[S].line, w = g[W].line;
            const bool wn = w == n, ws = w == s, ns = n == s;
            const bool wLine = w != Place::NO_LINE && (wn | ws | (w == e));
            const bool nLine = n != Place::NO_LINE && !wn && (ns | (n == e));
            const bool sLine = s != Place::NO_LINE && !ws && !ns && s == e;
            runs.origin = g;
            if (wLine) tryLine(w);
            if (nLine) tryLine(n);
            if (sLine) tryLine(s);
        }
    }

    // The last special move found comes first.
    if (!specials.empty()) moves.insert(moves.begin(), specials.rbegin(), specials.rend());

    // Reshuffling gave up: the player gets the turn (and the boosters) on the board as it is.
    if (_turnWithoutMoves) {
        _turnWithoutMoves = false;
        if (moves.empty() || moves.back().isSpecial) moves.emplace_back();
    }
}

CGridRunner::PotentialMoves CGridRunner::searchPotentialMoves() {
    searchMoves(_moves);
    return _moves;
}

KeptMoves CGridRunner::getPotentialMoves() {
    std::vector<PotentialMove> moves;
    searchMoves(moves);
    return KeptMoves(std::move(moves));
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
