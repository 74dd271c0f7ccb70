// Respawn of killed gems as specials, and gravity in steps: conveyors, straight falls across
// holes and through portals, alternating diagonal falls and generators.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"

namespace tesselgrove {

const std::array<std::array<std::int32_t, 2>, 2> CGridRunner::dropGemsDiagLeft = {{{-1, -1}, {+1, -1}}};
const std::array<std::array<std::int32_t, 2>, 2> CGridRunner::dropGemsDiagRight = {{{+1, -1}, {-1, -1}}};

namespace {

// The grid's belt flags as its cells say.
[[maybe_unused]] bool beltsAsFlagged(const Grid& grid) {
    bool any = false;
    for (std::size_t i = 0; i < Grid::CELL_COUNT; ++i) {
        const bool belt = grid.cells[i] && grid.cells[i]->convey != GridCell::CONVEY_NONE;
        if (belt != ((grid.beltRows[i / Grid::CELLS] >> (i % Grid::CELLS) & 1) != 0)) return false;
        any = any || belt;
    }
    return any == grid.hasBelts;
}

// Every mark 0, sixteen bytes a store (a fill becomes a string store, a step for every eight bytes).
void clearMarks(decltype(Gem::dropPath)& marks) {
    using Marks = decltype(Gem::dropPath);
    using Lane = std::uint32_t __attribute__((vector_size(16)));
    constexpr std::size_t perLane = sizeof(Lane) / sizeof(Marks::value_type);
    constexpr std::size_t lanes = std::tuple_size_v<Marks> / perLane;
    [&marks]<std::size_t... I>(std::index_sequence<I...>) {
        constexpr Lane none{};
        (std::memcpy(marks.data() + I * perLane, &none, sizeof none), ...);
    }(std::make_index_sequence<lanes>{});
    for (std::size_t i = lanes * perLane; i < marks.size(); ++i) marks[i] = 0;
}

// exp(-0.4 n), the shrink of the n-th step's time, each worked out once by the same call.
double stepDecay(std::uint32_t drops) {
    thread_local std::array<double, 64> known{};  // 0 until worked out (never a value)
    if (drops >= known.size()) return std::exp(-0.4 * drops);
    double& decay = known[drops];
    if (decay == 0) decay = std::exp(-0.4 * drops);
    return decay;
}

}  // namespace

// Only a dead gem respawns, and a respawn brings back only its own gem: the bombs, then the powers,
// are looked for among the gems dead before them, in the order of the board's list.
void CGridRunner::respawnKilledGems() {
    const bool playerMove = _slide != nullptr;
    _deadGems.clear();
    // A gem linked to this game asks no other rule book: gone, the game would answer false for it.
    const Game& game = *_game;
    for (const auto& gem : _grid->gems)
        if (game.isDeadGem(*gem) || (!gem->linkedTo(&game) && gem->dead())) _deadGems.push_back(gem);
    for (const bool bombs : {true, false})
        for (const auto& gem : _deadGems) {
            if (bombs ? !_game->canRespawnGemAsBomb(*gem, playerMove)
                      : !_game->canRespawnGemAsPower(*gem, playerMove))
                continue;
            _grid->removeTypeOf(*gem);
            _game->respawnGem(gem, playerMove, bombs);
            _grid->addTypeOf(*gem);
            gem->signalTypeTransformed.dispatch(nullptr);
        }

    std::erase_if(_deadGems, [is = Game::Classifier(*_game)](const GemPtr& gem) { return !is.dead(*gem); });
    // Every gem at rest, and none placed since: so they stay through removals no one hears of, and
    // the first step sets back none (a debug build checks them all).
    const bool atRest = _stepKnown && _stepMoved.empty() && _stepPlacings == _grid->placings();
    const bool heard = _grid->signalGemRemoved.numListeners() != 0;
    if (!heard) {
        // No one sees the board between the removals: they are made in one pass.
        _grid->removeGems(_deadGems);
        for (auto& gem : _deadGems) _gemPool->giveObject(std::move(gem));
    } else {
        for (const auto& gem : _deadGems) {
            _grid->removeGem(gem);
            _gemPool->giveObject(gem);
            _grid->signalGemRemoved.dispatch(gem);
        }
    }
    _deadGems.clear();

    resetDropPaths();
    _stepKnown = atRest && !heard;
    _stepPlacings = _grid->placings();
    dropGems();
}

// Inline, as are the two below: the straight falls call them for nearly every cell they visit.
inline void CGridRunner::moveGem(Grid& grid, Gem& gem, std::int32_t x, std::int32_t y) {
    gem.gridOriginalX = gem.gridX;
    gem.gridOriginalY = gem.gridY;
    grid.placeFalling(gem, x, y);
    markMove(gem, x, y);
}

inline void CGridRunner::markMove(Gem& gem, std::int32_t x, std::int32_t y) {
    _stepMoved.push_back(&gem);
    std::uint32_t& mark = gem.dropPath[static_cast<std::size_t>(Grid::CELLS * y + x)];
    if (mark > _dropPathMax)
        gem.dropPathOverlapped = _overlapsMarked = true;
    else
        mark = _dropPathMax + 1;
}

namespace {

// The cell at (x, y) without a reference count; null for a hole or off the board.
const GridCell* cellOf(const Grid& grid, std::int32_t x, std::int32_t y) {
    return Grid::inBounds(x, y) ? grid.cells[static_cast<std::size_t>(Grid::CELLS * y + x)].get() : nullptr;
}

}  // namespace

inline bool CGridRunner::emptyCell(const Grid& grid, std::int32_t x, std::int32_t y) {
    const bool empty = (grid.cellRows[static_cast<std::size_t>(y)] & ~grid.filledRow(y)) >> x & 1;
    assert(empty == (cellOf(grid, x, y) && !grid.gemAt(x, y)));
    return empty;
}

namespace {

// The gem unless it is locked or was conveyed in the step.
inline Gem* ifFree(const Game& game, Gem* gem) {
    return gem && !Game::Classifier(game).locked(*gem) && !gem->conveyed ? gem : nullptr;
}

// The first row from sy up with a cell in column x, else -1; the rows' cell bits tell the holes.
// Out of line: mostly (x, sy) is a cell, which the caller tests.
[[gnu::noinline]] std::int32_t cellRowFrom(const Grid& grid, std::int32_t x, std::int32_t sy) {
    while (sy >= 0 && !(grid.cellRows[static_cast<std::size_t>(sy)] >> x & 1)) {
        assert(!cellOf(grid, x, sy));
        --sy;
    }
    return sy;
}

// The gem that may fall from (x, sy) or, across holes, from the first cell above it.
inline Gem* freeGemFrom(const Grid& grid, const Game& game, std::int32_t x, std::int32_t sy) {
    if (sy >= 0 && !(grid.cellRows[static_cast<std::size_t>(sy)] >> x & 1)) [[unlikely]]
        sy = cellRowFrom(grid, x, sy);
    if (sy < 0) return nullptr;
    assert(cellOf(grid, x, sy));
    return ifFree(game, grid.gemAt(x, sy));
}

}  // namespace

inline Gem* CGridRunner::getFreeGemJustAbove(const Grid& grid, const Game& game, const GridCell& cell,
                                             std::int32_t x, std::int32_t y) {
    if (!cell.hasPortal()) [[likely]]
        return freeGemFrom(grid, game, x, y - 1);
    const std::int32_t sx = cell.pX;
    std::int32_t sy = cell.pY;
    const Gem* at = grid.gemAt(sx, sy);
    if (at && at->dropPathOverlapped) return nullptr;
    while (sy >= 0 && !cellOf(grid, sx, sy)) --sy;
    if (sy < 0) return nullptr;
    return ifFree(game, grid.gemAt(sx, sy));
}

// Up the column by the rows' bits: a hole ends it, a gem answers, a generator will give one.
// Inline: the diagonal pass asks it for every empty cell.
inline bool CGridRunner::hasFreeGemAbove(const Grid& grid, const Game& game, std::int32_t x, std::int32_t y,
                                         const Gem** asked) {
    const std::int32_t first = static_cast<std::int32_t>(grid.colStart[static_cast<std::size_t>(x)]);
    for (std::int32_t cy = y - 1; cy >= 0; --cy) {
        const auto row = static_cast<std::size_t>(cy);
        assert((grid.cellRows[row] >> x & 1) == (cellOf(grid, x, cy) != nullptr));
        assert((grid.generatorRows[row] >> x & 1) ==
               (cellOf(grid, x, cy) && cellOf(grid, x, cy)->generator != GridCell::GENERATOR_NONE));
        if (!(grid.cellRows[row] >> x & 1)) return false;
        if (grid.filledRow(cy) >> x & 1) {
            const Gem& gem = *grid.gemAt(x, cy);
            if (asked) *asked = &gem;
            return !Game::Classifier(game).locked(gem);
        }
        assert(!grid.gemAt(x, cy));
        if (grid.generatorRows[row] >> x & 1) return true;
        if (cy <= first) return false;
    }
    return false;
}

void CGridRunner::dropGems() {
    ++_drops;
    // The runner keeps its grid and game for its life: held here for the step.
    Grid& grid = *_grid;
    const Game& game = *_game;
    if (_stepKnown && _stepPlacings == grid.placings()) {
        // A step right after the last one: only the gems it moved (a debug build checks the rest).
        assert(onlyStepMovedGemsOutOfPlace());
        for (Gem* gem : _stepMoved) {
            gem->gridOriginalX = gem->gridX;
            gem->gridOriginalY = gem->gridY;
            gem->conveyed = false;
        }
    } else {
        for (const auto& gem : grid.gems) {
            gem->gridOriginalX = gem->gridX;
            gem->gridOriginalY = gem->gridY;
            gem->conveyed = false;
        }
    }
    _stepMoved.clear();

    // Set with the cells, which do not change afterwards.
    const bool belts = grid.hasBelts;
    assert(beltsAsFlagged(grid));
    bool moved = belts && conveyGems();

    // Straight falls, bottom row first: a run above a gap moves down one cell together. The host
    // is asked for once, at the first gem generated.
    const CellPtr* cells = grid.cells.data();
    std::shared_ptr<CGridRunnerHost> generating;
    for (std::int32_t y = Grid::CELLS - 1; y >= 0; --y) {
        if (!emptyCells(grid, y)) continue;
        // A row's moves fill only its own cells, so a gap above one of them stays through the
        // row, up to a generation (the host and the listeners may change the board then).
        std::uint32_t passed = gapsBelow(grid, y);
        // The cells without a generator, a portal or a belt are told by the rows' bits alone; such a
        // cell under an empty one (which gives no gem) was mostly passed.
        const auto row = static_cast<std::size_t>(y);
        const std::uint32_t plain = ~(grid.generatorRows[row] | grid.portalRows[row] | grid.beltRows[row]);
        for (std::int32_t x = nextEmptyCell(grid, y, -1, passed); x < Grid::CELLS;
             x = nextEmptyCell(grid, y, x, passed)) {
            if (plain >> x & 1) {
                assert(cellOf(grid, x, y) && !cellOf(grid, x, y)->hasPortal() &&
                       cellOf(grid, x, y)->generator == GridCell::GENERATOR_NONE &&
                       cellOf(grid, x, y)->convey == GridCell::CONVEY_NONE);
                // Mostly a cell with a lone gem is above: that gem moves down by the column's bit.
                if (y > 0 && ((grid.cellRows[row - 1] & grid.loneRow(y - 1)) >> x & 1)) {
                    if (Gem* from = ifFree(game, grid.gemAt(x, y - 1))) {
                        from->gridOriginalX = from->gridX;
                        from->gridOriginalY = from->gridY;
                        grid.placeDown(*from, x, y);
                        markMove(*from, x, y);
                        moved = true;
                    }
                } else if (Gem* from = freeGemFrom(grid, game, x, y - 1)) {
                    moveGem(grid, *from, x, y);
                    moved = true;
                }
                continue;
            }
            const CellPtr& cell = cells[Grid::CELLS * y + x];
            if (!cell || cell->convey == GridCell::CONVEY_N) continue;
            if (cell->generator != GridCell::GENERATOR_NONE) {
                if (!generating) generating = host();
                generateFalling(cell, x, y, *generating);
                moved = true;
                passed = gapsBelow(grid, y);
            } else if (!cell->hasPortal() && y > 0 && emptyCell(grid, x, y - 1)) {
                continue;  // a gap above: nothing falls in this step
            } else if (Gem* from = getFreeGemJustAbove(grid, game, *cell, x, y)) {
                moveGem(grid, *from, x, y);
                moved = true;
            }
        }
    }

    // Diagonal falls into cells that nothing can reach straight from above. An empty cell under
    // one asked in the row before that has no generator gets the same answer (the walk up from it
    // passes that cell), unless that came from another rule book, which is asked each time; a move
    // out of a column forgets its answer.
    const Game::Classifier is(game);
    std::array<std::int32_t, Grid::CELLS> askedRow;
    askedRow.fill(-1);
    std::array<bool, Grid::CELLS> askedFree{};
    for (std::int32_t y = 0; y < Grid::CELLS; ++y) {
        if (!emptyCells(grid, y)) continue;
        const std::uint32_t reusable =
            y == 0 ? 0 : emptyCells(grid, y - 1) & ~grid.generatorRows[static_cast<std::size_t>(y - 1)];
        for (std::int32_t x = nextEmptyCell(grid, y, -1); x < Grid::CELLS; x = nextEmptyCell(grid, y, x)) {
            const CellPtr& cell = cells[Grid::CELLS * y + x];
            const auto col = static_cast<std::size_t>(x);
            bool free;
            if (askedRow[col] == y - 1 && (reusable >> x & 1)) {
                free = askedFree[col];
                assert(free == hasFreeGemAbove(grid, game, x, y));
                askedRow[col] = y;
            } else {
                const Gem* asked = nullptr;
                free = hasFreeGemAbove(grid, game, x, y, &asked);
                askedRow[col] = asked && !is.ruled(*asked) ? -1 : y;
                askedFree[col] = free;
            }
            if (free) continue;
            const auto& sources = _dropColSwitcher % 2 == 1 ? dropGemsDiagRight : dropGemsDiagLeft;
            ++_dropColSwitcher;
            for (const auto& [dx, dy] : sources) {
                const std::int32_t sx = x + dx, sy = y + dy;
                if (!cellOf(grid, sx, sy) || cell->convey == GridCell::CONVEY_N || grid.isConveyorN(sx, sy)) continue;
                const Gem* source = grid.gemAt(sx, sy);
                if (!source || Game::Classifier(game).locked(*source) || source->outOfPosition()) continue;
                moveGem(grid, *grid.gemAt(sx, sy), x, y);
                askedRow[static_cast<std::size_t>(sx)] = -1;
                moved = true;
                break;
            }
        }
    }

    if (belts) {
        // Generators on north belts fill themselves in place.
        for (std::int32_t y = Grid::CELLS - 1; y >= 0; --y)
            for (std::uint32_t row = grid.beltRows[static_cast<std::size_t>(y)]; row; row &= row - 1) {
                const std::int32_t x = std::countr_zero(row);
                const CellPtr& cell = cellAt(x, y);
                if (cell && cell->generator != GridCell::GENERATOR_NONE && cell->convey == GridCell::CONVEY_N &&
                    !grid.gemAt(x, y)) {
                    if (!generating) generating = host();
                    generateGem(cell, x, y, *generating);
                }
            }
        moved = conveyGems() || moved;
    }
    ++_conveyColSwitcher;

    _stepKnown = true;
    _stepPlacings = grid.placings();
    const double drop = game.timeSet->gameDrop;
    if (moved) {
        const double f = 1 - 0.25 * (1 - stepDecay(_drops));
        const double time = drop * f;
        grid.signalDropComplete.dispatch(time);
        delay(time * 0.95, [this] { dropGems(); });
    } else {
        grid.signalAllDropsComplete.dispatch(2 * drop);
        delay(2 * drop, [this] { onRespawnComplete(); });
    }
}

// Two scans in opposite directions; a belt moves in the scan that reaches its free end first, so a
// fully occupied belt advances by one cell in one scan.
bool CGridRunner::conveyGems() {
    Grid& grid = *_grid;
    const Game& game = *_game;
    assert(beltsAsFlagged(grid));
    bool moved = false;
    const bool leftToRightFirst = _conveyColSwitcher % 2 == 0;
    const Game::Classifier is(game);
    for (int scan = 0; scan < 2; ++scan) {
        const bool first = scan == 0;
        const bool leftToRight = first == leftToRightFirst;
        // The belt cells of each row that hold a gem, from the side the scan starts at. A move goes
        // to a cell the scan passed (or a row above), so the rest of the row keeps its gems.
        for (std::int32_t y = 0; y < Grid::CELLS; ++y)
            for (std::uint32_t row = grid.beltRows[static_cast<std::size_t>(y)] & grid.filledRow(y); row;) {
                const std::int32_t x = leftToRight ? std::countr_zero(row) : 31 - std::countl_zero(row);
                row &= ~(1u << x);
                const GridCell* cell = cellOf(grid, x, y);
                assert(cell && cell->convey != GridCell::CONVEY_NONE);
                Gem* gem = grid.gemAt(x, y);
                if (!gem || gem->conveyed || gem->outOfPosition()) continue;
                std::int32_t tx = x, ty = y;
                bool along = true;
                if (cell->convey == GridCell::CONVEY_W && leftToRight)
                    --tx;
                else if (cell->convey == GridCell::CONVEY_E && !leftToRight)
                    ++tx;
                else if (cell->convey == GridCell::CONVEY_N && first)
                    --ty;
                else
                    along = false;
                const bool free = along && Grid::inBounds(tx, ty) && CGridRunner::emptyCell(grid, tx, ty);
                // Mostly the gem cannot go: the game's answer is not needed then (another rule book
                // is asked as the gem comes). A gem linked to the game asks no other book, gone or not.
                if (!free && gem->linkedTo(&game)) continue;
                if (is.locked(*gem) || gem->dropPathOverlapped || !free) continue;
                Gem& moving = *gem;
                moving.conveyed = true;
                moveGem(grid, moving, tx, ty);
                moved = true;
            }
    }
    return moved;
}

inline std::int32_t CGridRunner::nextEmptyCell(const Grid& grid, std::int32_t y, std::int32_t x, std::uint32_t passed) {
    const std::uint32_t empty = emptyCells(grid, y) & ~passed & (~0u << (x + 1));
    const std::int32_t next = empty ? std::countr_zero(empty) : Grid::CELLS;
#ifndef NDEBUG
    for (std::int32_t skipped = x + 1; skipped < next; ++skipped)
        assert(!cellOf(grid, skipped, y) || grid.gemAt(skipped, y) ||
               ((passed >> skipped & 1) && !cellOf(grid, skipped, y)->hasPortal() &&
                cellOf(grid, skipped, y)->generator == GridCell::GENERATOR_NONE && emptyCell(grid, skipped, y - 1)));
    if (next < Grid::CELLS) assert(cellOf(grid, next, y) && !grid.gemAt(next, y));
#endif
    return next;
}

inline std::uint32_t CGridRunner::gapsBelow(const Grid& grid, std::int32_t y) {
    if (y == 0) return 0;
    const auto row = static_cast<std::size_t>(y);
    const std::uint32_t gaps = grid.cellRows[row - 1] & ~grid.filledRow(y - 1);
    return gaps & grid.cellRows[row] & ~grid.generatorRows[row] & ~grid.portalRows[row];
}

inline CGridRunner::GemPtr CGridRunner::freshGem(std::int32_t x, std::int32_t y) {
    GemPtr gem = _gemPool->getObject();
    // The host types it.
    gem->resetButType();
    // A pooled gem may carry marks of an earlier move above the current epoch.
    clearMarks(gem->dropPath);
    gem->dropPathOverlapped = false;
    gem->setGame(_game);
    gem->gridX = gem->gridOriginalX = x;
    gem->gridY = gem->gridOriginalY = y;
    return gem;
}

CGridRunner::GemPtr CGridRunner::generateGem(const CellPtr& cell, std::int32_t x, std::int32_t y,
                                             CGridRunnerHost& host) {
    GemPtr gem = freshGem(x, y);
    host.generateNextGem(gem, cell);
    addGenerated(gem);
    return gem;
}

inline void CGridRunner::addGenerated(const GemPtr& gem) {
    _grid->addGem(gem);
    // Without a listener, the dispatch would only copy the pointer.
    if (_grid->signalGemAdded.numListeners() != 0) _grid->signalGemAdded.dispatch(gem);
    resetDropPaths();
}

// Without a listener of the added gem, no one sees it above its cell: it is filed where it falls
// to at once, which leaves the board as the two steps do.
void CGridRunner::generateFalling(const CellPtr& cell, std::int32_t x, std::int32_t y, CGridRunnerHost& host) {
    GemPtr gem = freshGem(x, y - 1);
    host.generateNextGem(gem, cell);
    if (_grid->signalGemAdded.numListeners() != 0 || gem->gridCell != Gem::UNFILED) [[unlikely]] {
        addGenerated(gem);
        moveGem(*_grid, *gem, x, y);
        return;
    }
    Gem& fresh = *gem;
    fresh.gridOriginalX = fresh.gridX;
    fresh.gridOriginalY = fresh.gridY;
    fresh.gridX = x;
    fresh.gridY = y;
    // The list takes the pointer: no one is told of the gem, and the list keeps it through the step.
    _grid->addGem(std::move(gem));
    resetDropPaths();
    markMove(fresh, x, y);
}

#ifndef NDEBUG
bool CGridRunner::onlyStepMovedGemsOutOfPlace() const {
    for (const auto& gem : _grid->gems)
        if ((gem->outOfPosition() || gem->conveyed) &&
            std::find(_stepMoved.begin(), _stepMoved.end(), gem.get()) == _stepMoved.end())
            return false;
    return true;
}
#endif

// The epoch only grows: every mark a gem holds is at most the new epoch, so marks of earlier
// steps and moves never count as a visit of the current one, without clearing them. Overlap
// flags are set by moveGem only: the gems are visited only when it set one since the last reset.
void CGridRunner::resetDropPaths() {
    ++_dropPathMax;
    if (!_overlapsMarked) return;
    _overlapsMarked = false;
    for (const auto& gem : _grid->gems) gem->dropPathOverlapped = false;
}

void CGridRunner::onRespawnComplete() {
    // After a step that moved none, with none placed since, every gem stands in its original cell
    // (a debug build checks them all).
    if (_stepKnown && _stepMoved.empty() && _stepPlacings == _grid->placings()) {
        assert(std::none_of(_grid->gems.begin(), _grid->gems.end(), [](const GemPtr& g) { return g->outOfPosition(); }));
        for (const auto& gem : _grid->gems) gem->resetSwappedAndExploration();
    } else {
        for (const auto& gem : _grid->gems) {
            gem->gridOriginalX = gem->gridX;
            gem->gridOriginalY = gem->gridY;
            gem->resetSwappedAndExploration();
        }
    }
    noteClean(true);
    noteInPlace();
    // No gem is out of its cell or conveyed now: a record of none moved in a step.
    _stepMoved.clear();
    _stepKnown = true;
    _stepPlacings = _grid->placings();
    _slide = nullptr;
    process();
}

}  // namespace tesselgrove
