#include "tesselgrove/model/Grid.h"

#include <algorithm>
#include <cassert>

#include "runtime/Value.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

namespace {

std::size_t indexOf(std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(Grid::CELLS * y + x); }

// Sets or clears the cell's bit in rows of bits (one per row, bit x for column x).
void markCell(std::array<std::uint16_t, Grid::CELLS>& rows, std::size_t cell, bool set) {
    const std::uint16_t bit = Grid::CELL_BIT[cell];
    std::uint16_t& row = rows[Grid::CELL_ROW[cell]];
    row = set ? row | bit : row & ~bit;
}

// The cell at (x, y) without a reference count; null for a hole or off the board.
const GridCell* cellOf(const Grid::CellList& cells, std::int32_t x, std::int32_t y) {
    return Grid::inBounds(x, y) ? cells[indexOf(x, y)].get() : nullptr;
}

}  // namespace

Grid::Grid(const LevelData& data, std::shared_ptr<Level> level) : level(std::move(level)) {
    gems = data.cloneGems();
    for (std::size_t i = 0; i < gems.size(); ++i) {
        Gem& g = *gems[i];
        if (g.kind() == Gem::fixedKind(GameVocabulary::GEM_TYPE_SOAP)) hasSoap = true;
        file(g, i);
    }
    cells = data.cloneCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        cells[i]->gridX = static_cast<std::int32_t>(i % CELLS);
        cells[i]->gridY = static_cast<std::int32_t>(i / CELLS);
        if (cells[i]->bubbles > 0) hasBubbleGenerator = true;
        const auto bit = static_cast<std::uint16_t>(1u << (i % CELLS));
        cellRows[i / CELLS] |= bit;
        if (cells[i]->convey != GridCell::CONVEY_NONE) {
            hasBelts = true;
            beltRows[i / CELLS] |= bit;
        }
        if (cells[i]->generator != GridCell::GENERATOR_NONE) generatorRows[i / CELLS] |= bit;
        if (cells[i]->hasPortal()) portalRows[i / CELLS] |= bit;
    }
    for (std::int32_t x = 0; x < CELLS; ++x) {
        std::int32_t y = 0;
        while (y < CELLS - 1 && !cells[indexOf(x, y)]) ++y;
        colStart[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(y);
    }
}

Grid::~Grid() {
    for (const auto& g : gems) g->gridCell = Gem::UNFILED;
}

Grid::CellPtr Grid::getCell(std::int32_t x, std::int32_t y) const {
    return inBounds(x, y) ? cells[indexOf(x, y)] : nullptr;
}

Grid::CellPtr Grid::getCellByGem(const Gem& gem) const { return getCell(gem.gridX, gem.gridY); }

bool Grid::isBlocked(std::int32_t x, std::int32_t y) const { return inBounds(x, y) && !cells[indexOf(x, y)]; }

bool Grid::isGenerator(std::int32_t x, std::int32_t y) const {
    const GridCell* c = cellOf(cells, x, y);
    return c && c->generator != GridCell::GENERATOR_NONE;
}

bool Grid::isDropper(std::int32_t x, std::int32_t y) const {
    const GridCell* c = cellOf(cells, x, y);
    return c && c->drop;
}

bool Grid::isConveyorN(std::int32_t x, std::int32_t y) const {
    const GridCell* c = cellOf(cells, x, y);
    return c && c->convey == GridCell::CONVEY_N;
}

const Grid::GemPtr& Grid::scan(std::int32_t x, std::int32_t y) const {
    for (const auto& g : gems)
        if (g->gridX == x && g->gridY == y) return g;
    return noGem;
}

void Grid::file(Gem& gem, std::size_t at) {
    if (!inBounds(gem.gridX, gem.gridY)) {
        gem.gridCell = Gem::OFF_BOARD;
        ++_offBoard;
        return;
    }
    const std::size_t i = indexOf(gem.gridX, gem.gridY);
    Slot& slot = _slots[i];
    slot.gem = slot.count++ == 0 ? &gem : nullptr;
    markCell(_loneRows, i, slot.count == 1);
    markCell(_filledRows, i, true);
    markCell(_refiledRows, i, true);
    _places[i] = static_cast<std::int32_t>(at);
    gem.gridCell = static_cast<std::int32_t>(i);
}

// By the cell the gem was filed under: its position may have been written since.
inline void Grid::unfile(Gem& gem) {
    const std::int32_t cell = gem.gridCell;
    gem.gridCell = Gem::UNFILED;
    if (cell == Gem::OFF_BOARD) --_offBoard;
    if (cell < 0) return;
    Slot& slot = _slots[static_cast<std::size_t>(cell)];
    markCell(_loneRows, static_cast<std::size_t>(cell), slot.count == 2);
    markCell(_refiledRows, static_cast<std::size_t>(cell), true);
    if (--slot.count == 0) {
        slot.gem = nullptr;
        markCell(_filledRows, static_cast<std::size_t>(cell), false);
    } else if (slot.count == 1) {
        for (std::size_t i = 0; i < gems.size(); ++i)
            if (gems[i]->gridCell == cell) {
                slot.gem = gems[i].get();
                _places[static_cast<std::size_t>(cell)] = static_cast<std::int32_t>(i);
                break;
            }
    }
}

// A gem this grid does not list only takes the position.
void Grid::place(Gem& g, std::int32_t x, std::int32_t y) {
    ++_placings;
    // Mostly the only gem of a cell moves to a cell: its place in the list goes along.
    if (g.gridCell >= 0 && _slots[static_cast<std::size_t>(g.gridCell)].gem == &g && inBounds(x, y)) {
        const auto from = static_cast<std::size_t>(g.gridCell);
        const std::size_t to = indexOf(x, y);
        _slots[from] = Slot{};
        markCell(_loneRows, from, false);
        markCell(_filledRows, from, false);
        markCell(_refiledRows, from, true);
        g.gridX = x;
        g.gridY = y;
        Slot& slot = _slots[to];
        slot.gem = slot.count++ == 0 ? &g : nullptr;
        markCell(_loneRows, to, slot.count == 1);
        markCell(_filledRows, to, true);
        markCell(_refiledRows, to, true);
        _places[to] = _places[from];
        g.gridCell = static_cast<std::int32_t>(to);
        return;
    }
    // A generated gem comes onto the board from above it, from the end of the list.
    if (g.gridCell == Gem::OFF_BOARD && inBounds(x, y) && !gems.empty() && gems.back().get() == &g) {
        --_offBoard;
        g.gridX = x;
        g.gridY = y;
        file(g, gems.size() - 1);
        return;
    }
    const std::size_t at = placeOf(&g);
    const bool listed = at < gems.size();
    if (listed) unfile(g);
    g.gridX = x;
    g.gridY = y;
    if (listed) file(g, at);
}

void Grid::swapPlaces(const GemPtr& a, const GemPtr& b) {
    const std::int32_t x = a->gridX, y = a->gridY;
    place(a, b->gridX, b->gridY);
    place(b, x, y);
}

Grid::GemPtr Grid::getGemN(const Gem& gem, std::int32_t d) const { return getGem(gem.gridX, gem.gridY - d); }
Grid::GemPtr Grid::getGemS(const Gem& gem, std::int32_t d) const { return getGem(gem.gridX, gem.gridY + d); }
Grid::GemPtr Grid::getGemE(const Gem& gem, std::int32_t d) const { return getGem(gem.gridX + d, gem.gridY); }
Grid::GemPtr Grid::getGemW(const Gem& gem, std::int32_t d) const { return getGem(gem.gridX - d, gem.gridY); }

Grid::GemList& Grid::getNeighoursHV(const Gem& gem, GemList& out) const {
    out.clear();
    for (auto g : {getGemW(gem), getGemN(gem), getGemS(gem), getGemE(gem)})
        if (g) out.push_back(std::move(g));
    return out;
}

Grid::GemList Grid::getNeighoursAll(const Gem& gem, std::int32_t range) const {
    GemList out;
    for (std::int32_t dx = -range; dx <= range; ++dx)
        for (std::int32_t dy = -range; dy <= range; ++dy) {
            if (dx == 0 && dy == 0) continue;
            if (auto g = getGem(gem.gridX + dx, gem.gridY + dy)) out.push_back(std::move(g));
        }
    return out;
}

Grid::GemList Grid::specialGems() const {
    GemList out;
    for (const auto& g : gems)
        if (g->isSpecial()) out.push_back(g);
    return out;
}

bool Grid::hasSpecialGems() const {
    return std::any_of(gems.begin(), gems.end(), [](const GemPtr& g) { return g->isSpecial(); });
}

void Grid::addGem(GemPtr gem) {
    if (gem->gridCell != Gem::UNFILED)
        throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("Gem is already on a board")));
    ++_placings;
    addKind(gem->kind());
    Gem& added = *gem;
    gems.push_back(std::move(gem));
    file(added, gems.size() - 1);
}

// The place of the gem in the list, or its length for a stranger: its cell's place when it is the
// only gem there; else the list is searched from its end, where a generated gem (which stands off
// the board) was put. A gem is listed once, so either finds the place std::find would.
std::size_t Grid::placeOf(const Gem* gem) const {
    if (!gem || gem->gridCell == Gem::UNFILED) return gems.size();
    if (gem->gridCell >= 0) {
        const auto cell = static_cast<std::size_t>(gem->gridCell);
        if (_slots[cell].gem == gem) return static_cast<std::size_t>(_places[cell]);
    }
    for (std::size_t at = gems.size(); at-- > 0;)
        if (gems[at].get() == gem) return at;
    return gems.size();
}

void Grid::removeGem(const GemPtr& gem) {
    const std::size_t at = placeOf(gem.get());
    if (at == gems.size()) throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("Grid doesn't contain gem")));
    assert(std::find(gems.begin(), gems.end(), gem) - gems.begin() == static_cast<std::ptrdiff_t>(at));
    ++_placings;
    GemPtr held = std::move(gems[at]);  // `gem` may be that very entry
    gems.erase(gems.begin() + static_cast<std::ptrdiff_t>(at));
    // The gems after it moved down by one.
    const auto removed = static_cast<std::int32_t>(at);
    for (auto& place : _places) place -= place > removed;
    unfile(*held);
    removeKind(held->kind());
}

void Grid::removeGems(const GemList& listed) {
    if (listed.empty()) return;
    _removedPlaces.clear();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::size_t at = placeOf(listed[i].get());
        if (at == gems.size() || (i > 0 && at <= _removedPlaces.back()))
            throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("Grid doesn't contain gem")));
        _removedPlaces.push_back(at);
    }
    ++_placings;
    // The gems before the first one stay where they are; each run of kept ones between two removed
    // ones moves down to its new places, and the cell of each kept gem on the board learns it: the
    // place is the gem's when it is alone there, and a cell left with one gem by the removals learns
    // it when that is unfiled below (any other cell's place is not read). Swaps gather the removed
    // entries at the end, no reference count touched.
    GemPtr* entries = gems.data();
    const std::size_t count = gems.size();
    std::size_t kept = _removedPlaces[0];
    for (std::size_t r = 0; r < _removedPlaces.size(); ++r) {
        const std::size_t end = r + 1 < _removedPlaces.size() ? _removedPlaces[r + 1] : count;
        for (std::size_t i = _removedPlaces[r] + 1; i < end; ++i, ++kept) {
            entries[kept].swap(entries[i]);
            if (const std::int32_t cell = entries[kept]->gridCell; cell >= 0)
                _places[static_cast<std::size_t>(cell)] = static_cast<std::int32_t>(kept);
        }
    }
    gems.resize(kept);
    for (const auto& gem : listed) {
        unfile(*gem);
        removeKind(gem->kind());
    }
}

void Grid::removeKind(std::uint32_t kind) {
    if (kind < _kindCounts.size() && _kindCounts[kind] > 0) --_kindCounts[kind];
}

void Grid::addType(std::string_view type) { addKind(Gem::kindOf(type)); }

void Grid::removeType(std::string_view type) {
    // A type without a number was never counted.
    if (const auto kind = Gem::knownKind(type)) removeKind(*kind);
}

std::uint32_t Grid::nbType(std::string_view type) const {
    const auto kind = Gem::knownKind(type);
    return kind ? nbKind(*kind) : 0;
}

}  // namespace tesselgrove
