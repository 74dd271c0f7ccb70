// The board of one level: its 81 cells, its live gems, their type counts and an optional
// position cache, with the signals the board view follows. It answers questions of place and
// knows no rule.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Signal.h"

namespace tesselgrove {

class Gem;
class GridCell;
class Level;
class LevelData;
class MoveSlide;

class Grid {
public:
    using GemPtr = std::shared_ptr<Gem>;
    using CellPtr = std::shared_ptr<GridCell>;
    using GemList = std::vector<GemPtr>;
    using CellList = std::vector<CellPtr>;

    // The side of the board.
    static constexpr std::int32_t CELLS = 9;
    static constexpr std::size_t CELL_COUNT = CELLS * CELLS;
    // The row of each cell index, and the bit of its column in a row of bits; read instead of dividing.
    static constexpr std::array<std::uint8_t, CELL_COUNT> CELL_ROW = [] {
        std::array<std::uint8_t, CELL_COUNT> rows{};
        for (std::size_t i = 0; i < CELL_COUNT; ++i) rows[i] = static_cast<std::uint8_t>(i / CELLS);
        return rows;
    }();
    static constexpr std::array<std::uint16_t, CELL_COUNT> CELL_BIT = [] {
        std::array<std::uint16_t, CELL_COUNT> bits{};
        for (std::size_t i = 0; i < CELL_COUNT; ++i) bits[i] = static_cast<std::uint16_t>(1u << (i % CELLS));
        return bits;
    }();
    static constexpr std::uint32_t AXIS_HORIZONTAL = 0;
    static constexpr std::uint32_t AXIS_VERTICAL = 1;

    // Builds the board from clones of the definition's cells and gems; the definition is not kept.
    // The level is the one the definition belongs to (may be null).
    explicit Grid(const LevelData& data, std::shared_ptr<Level> level = nullptr);
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    // Its gems are no longer listed anywhere, so another board may take them.
    ~Grid();

    std::shared_ptr<Level> level;
    // Live gems, in no spatial order, each once; changed only through addGem and removeGem.
    GemList gems;
    CellList cells;  // 81 entries, index 9*y + x; null is a hole
    std::array<std::uint32_t, CELLS> colStart{};  // first row with a cell, among rows 0..7 (else 8)
    std::array<std::uint16_t, CELLS> cellRows{};  // bit x of entry y: (x, y) is a cell, not a hole
    std::array<std::uint16_t, CELLS> beltRows{};  // bit x of entry y: the cell (x, y) conveys
    std::array<std::uint16_t, CELLS> generatorRows{};  // bit x of entry y: the cell (x, y) generates
    std::array<std::uint16_t, CELLS> portalRows{};     // bit x of entry y: the cell (x, y) has a portal
    bool hasSoap = false;
    bool hasBubbleGenerator = false;
    bool hasBelts = false;  // a cell conveys

    static constexpr bool inBounds(std::int32_t x, std::int32_t y) { return x >= 0 && x < CELLS && y >= 0 && y < CELLS; }
    CellPtr getCell(std::int32_t x, std::int32_t y) const;
    CellPtr getCellByGem(const Gem& gem) const;
    // A hole on the board; off the board is not blocked.
    bool isBlocked(std::int32_t x, std::int32_t y) const;
    bool isGenerator(std::int32_t x, std::int32_t y) const;
    bool isDropper(std::int32_t x, std::int32_t y) const;
    bool isConveyorN(std::int32_t x, std::int32_t y) const;

    // The gem at (x, y): the first of `gems` there. Cells of the board answer from the index of
    // filed positions; off the board (where only a freshly generated gem may stand) the list is
    // scanned.
    GemPtr getGem(std::int32_t x, std::int32_t y) const { return gemRef(x, y); }
    // The same without a reference count, for look-ups that keep no gem.
    Gem* gemAt(std::int32_t x, std::int32_t y) const {
        if (!inBounds(x, y)) return scan(x, y).get();
        const Slot& slot = _slots[static_cast<std::size_t>(CELLS * y + x)];
        return slot.count > 1 ? scan(x, y).get() : slot.gem;
    }
    // The gem the index files alone under (x, y), a cell of the board; null for none, and for
    // several (of which gemAt answers the first).
    Gem* loneGemAt(std::int32_t x, std::int32_t y) const { return _slots[static_cast<std::size_t>(CELLS * y + x)].gem; }
    // The same as the entry of `gems`, valid until a gem is added, removed or moved.
    const GemPtr& gemRef(std::int32_t x, std::int32_t y) const {
        if (!inBounds(x, y)) return scan(x, y);
        const Slot& slot = _slots[static_cast<std::size_t>(CELLS * y + x)];
        if (slot.count != 1) return slot.count == 0 ? noGem : scan(x, y);
        const GemPtr& entry = gems[static_cast<std::size_t>(_places[static_cast<std::size_t>(CELLS * y + x)])];
        assert(entry.get() == slot.gem);
        return entry;
    }
    // Bit x: exactly one gem is filed under (x, y), so that gemAt(x, y) is not null.
    std::uint16_t loneRow(std::int32_t y) const { return _loneRows[static_cast<std::size_t>(y)]; }
    // Bit x: some gem is filed under (x, y), so that gemAt(x, y) is not null.
    std::uint16_t filledRow(std::int32_t y) const { return _filledRows[static_cast<std::size_t>(y)]; }
    // Gems of the list that stand off the board (above or beside its cells).
    std::uint32_t offBoard() const { return _offBoard; }
    // Grows with every gem added, removed or placed: while it stays, no gem came, went or moved.
    std::uint64_t placings() const { return _placings; }
    // Bit x of entry y: the gems filed under (x, y) may have changed since `reader` last took these
    // rows (every cell the first time, and after another reader took them); they start again empty.
    std::array<std::uint16_t, CELLS> takeRefiled(const void* reader) {
        std::array<std::uint16_t, CELLS> rows = _refiledRows;
        if (reader != _refiledFor) rows.fill((1u << CELLS) - 1);
        _refiledRows = {};
        _refiledFor = reader;
        return rows;
    }
    // The gem's place in `gems`, or its length for a stranger.
    std::size_t placeIn(const Gem& gem) const { return placeOf(&gem); }
    // The place in `gems` of the gem filed alone under a cell (index CELLS * y + x), else its length.
    std::size_t placeInCell(std::size_t cell) const {
        return _slots[cell].count == 1 ? static_cast<std::size_t>(_places[cell]) : gems.size();
    }
    GemPtr getGemN(const Gem& gem, std::int32_t d = 1) const;
    GemPtr getGemS(const Gem& gem, std::int32_t d = 1) const;
    GemPtr getGemE(const Gem& gem, std::int32_t d = 1) const;
    GemPtr getGemW(const Gem& gem, std::int32_t d = 1) const;
    // Empties `out`, appends the gems west, north, south and east of the gem, and returns `out`.
    GemList& getNeighoursHV(const Gem& gem, GemList& out) const;
    // The gems in the square of side 2*range + 1 around the gem, its own cell left out: column by
    // column from the left, top to bottom within each.
    GemList getNeighoursAll(const Gem& gem, std::int32_t range = 1) const;
    GemList specialGems() const;
    bool hasSpecialGems() const;

    // Counts the gem's type, appends it and files it under its position; throws "Gem is already on
    // a board" for a gem some live grid lists. A pointer moved in is the list's own.
    void addGem(GemPtr gem);
    // Moves a gem of the board to (x, y). Every change of position of a gem on the board goes
    // through here or swapPlaces, so that the index of positions stays true.
    void place(const GemPtr& gem, std::int32_t x, std::int32_t y) { place(*gem, x, y); }
    void place(Gem& gem, std::int32_t x, std::int32_t y);
    // The same, inline for the gem filed alone in its cell that moves to an empty cell of the board
    // (as gravity moves gems); defined with Gem (Gem.h), which a caller includes.
    inline void placeFalling(Gem& gem, std::int32_t x, std::int32_t y);
    // The same for the gem filed alone under (x, y - 1), a cell of the board, into the empty cell
    // (x, y) below it; defined with Gem.
    inline void placeDown(Gem& gem, std::int32_t x, std::int32_t y);
    void swapPlaces(const GemPtr& a, const GemPtr& b);
    // Takes the gem out and uncounts its type; throws "Grid doesn't contain gem" for a stranger.
    void removeGem(const GemPtr& gem);
    // The same for gems the list holds in this order, all in one pass: the board ends as a
    // removeGem of each would leave it. Throws as removeGem, removing none, for a gem the list does
    // not hold after the one before it.
    void removeGems(const GemList& listed);
    void addType(std::string_view type);
    // Never below 0.
    void removeType(std::string_view type);
    // The same for the type a gem has, by its number (Gem::kind), without a look-up of the text;
    // defined with Gem (Gem.h), which a caller includes.
    inline void addTypeOf(const Gem& gem);
    inline void removeTypeOf(const Gem& gem);
    std::uint32_t nbType(std::string_view type) const;
    // The count of a kind by its number (Gem::kind()).
    std::uint32_t nbKind(std::uint32_t kind) const { return kind < _kindCounts.size() ? _kindCounts[kind] : 0; }
    // nbKind of every kind below the list's size, by number (every later kind counts none).
    const std::vector<std::uint32_t>& kindCounts() const { return _kindCounts; }

    // ---- Signals (durations in seconds) ----------------------------------------------------------
    rt::Signal<GemPtr> signalGemAdded;
    rt::Signal<GemPtr> signalGemRemoved;
    rt::Signal<GemPtr, GemPtr, std::shared_ptr<MoveSlide>> signalSwapUpdated;  // target, swapped, slide
    rt::Signal<GemPtr, GemPtr, std::int32_t, double> signalSwapComplete;      // target, swapped, direction, duration
    rt::Signal<const GemList&, const CellList&, double, double> signalKillComplete;  // killed, ice cells, die, points
    rt::Signal<const GemList&, double> signalObjectiveGems;
    rt::Signal<const CellList&, double> signalObjectiveCells;
    rt::Signal<double> signalDropComplete;
    rt::Signal<double> signalAllDropsComplete;
    rt::Signal<const GemList&, double, double> signalBubblesAdded;  // gems, duration, delay
    // moved up, popped, handed on, duration, delay
    rt::Signal<const GemList&, const GemList&, const GemList&, double, double> signalBubblesMoved;
    rt::Signal<double> signalShuffleComplete;
    rt::Signal<> signalSlideUpdated;
    rt::Signal<double, double> signalSlideComplete;  // distance, duration
    rt::Signal<> signalGridChanged;
    rt::Signal<const GemList&> signalGemsHighlighted;

private:
    // The type counts by kind number (Gem::kindOf).
    std::vector<std::uint32_t> _kindCounts;
    // Inline: a gem is added at every generation.
    void addKind(std::uint32_t kind) {
        if (kind >= _kindCounts.size()) [[unlikely]]
            _kindCounts.resize(kind + 1, 0);
        ++_kindCounts[kind];
    }
    void removeKind(std::uint32_t kind);
    // The gems filed under each cell: how many, and the gem when there is exactly one (else null).
    struct Slot {
        Gem* gem = nullptr;
        std::uint32_t count = 0;
    };
    std::array<Slot, CELL_COUNT> _slots;
    // Where a cell filed with exactly one gem has it in `gems` (else any value); padded to whole
    // vector lanes, so that a removal renumbers them in a few steps.
    std::array<std::int32_t, (CELL_COUNT + 7) / 8 * 8> _places{};
    std::array<std::uint16_t, CELLS> _loneRows{};
    std::array<std::uint16_t, CELLS> _filledRows{};
    std::uint32_t _offBoard = 0;
    std::vector<std::size_t> _removedPlaces;  // removeGems' places of the gems it takes out
    std::uint64_t _placings = 0;
    // The cells filed or unfiled since _refiledFor took them (takeRefiled).
    std::array<std::uint16_t, CELLS> _refiledRows{};
    const void* _refiledFor = nullptr;
    static inline const GemPtr noGem{};

    const GemPtr& scan(std::int32_t x, std::int32_t y) const;
    std::size_t placeOf(const Gem* gem) const;
    // `at`: the gem's place in `gems`.
    void file(Gem& gem, std::size_t at);
    void unfile(Gem& gem);
};

}  // namespace tesselgrove
