#include "tesselgrove/model/Grid.h"

#include <algorithm>

#include "runtime/Value.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

namespace {

std::size_t indexOf(std::int32_t x, std::int32_t y) { return static_cast<std::size_t>(Grid::CELLS * y + x); }

// The cell at (x, y) without a reference count; null for a hole or off the board.
const GridCell* cellOf(const Grid::CellList& cells, std::int32_t x, std::int32_t y) {
    return Grid::inBounds(x, y) ? cells[indexOf(x, y)].get() : nullptr;
}

}  // namespace

Grid::Grid(const LevelData& data, std::shared_ptr<Level> level) : level(std::move(level)) {
    gems = data.cloneGems();
    for (const auto& g : gems) {
        if (g->type == GameVocabulary::GEM_TYPE_SOAP) hasSoap = true;
        file(g);
    }
    cells = data.cloneCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        cells[i]->gridX = static_cast<std::int32_t>(i % CELLS);
        cells[i]->gridY = static_cast<std::int32_t>(i / CELLS);
        if (cells[i]->bubbles > 0) hasBubbleGenerator = true;
    }
    for (std::int32_t x = 0; x < CELLS; ++x) {
        std::int32_t y = 0;
        while (y < CELLS - 1 && !cells[indexOf(x, y)]) ++y;
        colStart[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(y);
    }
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
    static const GemPtr none;
    for (const auto& g : gems)
        if (g->gridX == x && g->gridY == y) return g;
    return none;
}

void Grid::file(const GemPtr& gem) {
    if (!inBounds(gem->gridX, gem->gridY)) {
        gem->gridCell = Gem::OFF_BOARD;
        ++_offBoard;
        return;
    }
    const std::size_t i = indexOf(gem->gridX, gem->gridY);
    Slot& slot = _slots[i];
    if (slot.count++ == 0) slot.gem = gem;
    gem->gridCell = static_cast<std::int32_t>(i);
}

// By the cell the gem was filed under: its position may have been written since.
void Grid::unfile(Gem& gem) {
    const std::int32_t cell = gem.gridCell;
    gem.gridCell = Gem::UNFILED;
    if (cell == Gem::OFF_BOARD) --_offBoard;
    if (cell < 0) return;
    Slot& slot = _slots[static_cast<std::size_t>(cell)];
    if (--slot.count == 0) {
        slot.gem.reset();
    } else if (slot.count == 1) {
        for (const auto& g : gems)
            if (g->gridCell == cell) {
                slot.gem = g;
                break;
            }
    }
}

void Grid::place(const GemPtr& gem, std::int32_t x, std::int32_t y) {
    if (gem->gridCell == Gem::UNFILED) {
        gem->gridX = x;
        gem->gridY = y;
        return;
    }
    unfile(*gem);
    gem->gridX = x;
    gem->gridY = y;
    file(gem);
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

void Grid::addGem(const GemPtr& gem) {
    addKind(gem->kind());
    gems.push_back(gem);
    file(gem);
}

void Grid::removeGem(const GemPtr& gem) {
    auto it = std::find(gems.begin(), gems.end(), gem);
    if (it == gems.end()) throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("Grid doesn't contain gem")));
    GemPtr held = *it;  // `gem` may be the very list entry that the erase overwrites
    gems.erase(it);
    unfile(*held);
    removeKind(held->kind());
}

void Grid::addKind(std::uint32_t kind) {
    if (kind >= _kindCounts.size()) _kindCounts.resize(kind + 1, 0);
    ++_kindCounts[kind];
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
