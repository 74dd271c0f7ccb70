// One piece on the board: the attributes a level file gives it, the scratch state the grid
// runner writes while a move resolves, and the classifications it asks of its rule book.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Signal.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/games/GemRules.h"

namespace tesselgrove {

class Gem;

// What a match search reads of a gem before it looks at its neighbours: the counts, the special and
// square flags (exploration fields) and the swap link. Every write that leaves one of them holding
// something is noted here (by Held and SwapLink), so that a search on a board whose gems were all
// reset since with no write noted can pass over the test of each gem. A full reset takes a mark,
// which a noted write takes back.
class HeldWrites {
public:
    // Every exploration field of a board's gems (and their swap links) was just reset: the mark.
    static std::uint64_t noteFieldsClean() { return _fields = ++_marks; }
    static std::uint64_t noteLinksClean() { return _links = ++_marks; }
    // Whether no write was noted since the reset that took `mark` (never for mark 0).
    static bool fieldsCleanSince(std::uint64_t mark) { return _fields == mark; }
    static bool linksCleanSince(std::uint64_t mark) { return _links == mark; }
    static void noteField() { _fields = NONE; }
    static void noteLink() { _links = NONE; }

private:
    static constexpr std::uint64_t NONE = ~std::uint64_t{0};
    static inline std::uint64_t _marks = 0, _fields = NONE, _links = NONE;
};

// An exploration field the search reads: a write of anything but 0 is noted; reads as the value.
template <class T>
class Held {
public:
    constexpr Held() = default;
    Held(const Held&) = default;
    operator T() const { return _value; }
    const T& value() const { return _value; }
    Held& operator=(T value) {
        _value = value;
        if (value) HeldWrites::noteField();
        return *this;
    }
    Held& operator=(const Held& other) { return *this = other._value; }
    Held& operator+=(T add) { return *this = static_cast<T>(_value + add); }

private:
    friend class Gem;
    T _value{};
};

// The swap link: a write that leaves it holding a control block is noted.
class SwapLink : public std::weak_ptr<Gem> {
public:
    SwapLink() = default;
    SwapLink(const SwapLink&) = default;
    SwapLink& operator=(const SwapLink& other) {
        return *this = static_cast<const std::weak_ptr<Gem>&>(other);
    }
    template <class Link>
    SwapLink& operator=(Link&& link) {
        std::weak_ptr<Gem>::operator=(std::forward<Link>(link));
        if (std::weak_ptr<Gem>{}.owner_before(*this)) HeldWrites::noteLink();
        return *this;
    }
};

class Gem : public rt::Instance {
    RT_CLASS(Gem, "tesselgrove.model")

    Gem();
    // Signals are per gem: a gem is never copied, only cloned.
    Gem(const Gem&) = delete;
    Gem& operator=(const Gem&) = delete;

private:
    // What a clone is made from; only clone() names it.
    struct CloneOf {
        const Gem& from;
    };

public:
    // A clone of `of.from` (see clone()).
    explicit Gem(CloneOf of);

private:
    std::string _type{GameVocabulary::GEM_TYPE_ANY};
    std::optional<std::string> _power;
    std::uint32_t _kind = 0;
    std::uint32_t _powerKind = 0;
    std::weak_ptr<GemRules> _game;
    const GemRules* _rules = nullptr;
    // The cells of takeChangedCells, and the reader that last took them.
    static inline std::array<std::uint16_t, Grid::CELLS> _changedRows{};
    static inline const void* _changedFor = nullptr;
    void noteChange() {
        if (gridCell >= 0) [[unlikely]]
            noteChangeAt(static_cast<std::size_t>(gridCell));
    }
    [[gnu::noinline, gnu::cold]] static void noteChangeAt(std::size_t cell) {
        _changedRows[Grid::CELL_ROW[cell]] |= Grid::CELL_BIT[cell];
    }

public:
    // ---- Level-file fields, in the order of the gem record --------------------------------------
    // The type and power texts are read here and written through setType and setPower, which keep
    // their numbers with them.
    std::int32_t gridX = 0;
    std::int32_t gridY = 0;
    const std::string& type = _type;
    const std::optional<std::string>& power = _power;
    void setType(std::string type);
    // The same with the number kindOf gives the type.
    void setType(std::string_view type, std::uint32_t kind);
    void setPower(std::optional<std::string> power);
    // No power; inline, as most gems have none to let go.
    void setPower(std::nullopt_t) {
        if (_power) setPower(std::optional<std::string>());
    }
    std::int32_t lives = 1;
    std::int32_t wrappers = 0;
    std::int32_t flames = 0;
    std::int32_t ticks = 0;
    std::int32_t gravity = 0;  // -1: floating in a bubble
    std::optional<std::string> bushType;

    // ---- Runtime fields ---------------------------------------------------------------------------
    // The rule book that answers every classification; none makes every classification false.
    // Read here, written through setGame.
    const std::weak_ptr<GemRules>& game = _game;
    void setGame(const std::shared_ptr<GemRules>& rules) { setRules(rules); }
    // The same for a derived rule book, without a converted copy of the pointer.
    template <class Rules>
    void setGame(const std::shared_ptr<Rules>& rules) {
        setRules(rules);
    }
    // The rule book while it lives, else null; without a reference count.
    const GemRules* rules() const { return _game.expired() ? nullptr : _rules; }
    // Whether the gem was last given this rule book (alive or gone since), by address alone.
    bool linkedTo(const GemRules* rules) const { return _rules == rules; }
    // Whether the rule book is the one `owner` owns (alive as long as it does), without a count.
    template <class Rules>
    bool ruledBy(const std::shared_ptr<Rules>& owner) const {
        return _rules == owner.get() && !_game.owner_before(owner) && !owner.owner_before(_game);
    }
    std::int32_t gridOriginalX = 0;
    std::int32_t gridOriginalY = 0;
    bool highlighted = false;
    SwapLink swapped;
    std::optional<std::string> comboPower;
    std::optional<std::string> comboType;
    bool triggerNext = false;
    std::uint32_t points = 0;
    std::array<std::uint32_t, Grid::CELL_COUNT> dropPath{};  // gravity's visit marks by cell index
    bool dropPathOverlapped = false;
    // The cell index the board's index files the gem under (kept by the Grid, untouched by reset).
    static constexpr std::int32_t UNFILED = -1;     // not on a board's list
    static constexpr std::int32_t OFF_BOARD = -2;  // on the board's list, above or beside its cells
    std::int32_t gridCell = UNFILED;
    // Bit x of entry y: a gem filed under (x, y) on some board changed kind or rule book since
    // `reader` last took these rows (every cell the first time, and after another reader took
    // them); they start again empty.
    static std::array<std::uint16_t, Grid::CELLS> takeChangedCells(const void* reader) {
        std::array<std::uint16_t, Grid::CELLS> rows = _changedRows;
        if (reader != _changedFor) rows.fill((1u << Grid::CELLS) - 1);
        _changedRows = {};
        _changedFor = reader;
        return rows;
    }

    // ---- Exploration fields (resetExploration) ----------------------------------------------------
    // The counts and flags side by side, so that a reset clears them in a few wide stores.
    // Those a match search reads note their writes (HeldWrites).
    Held<std::uint32_t> triggersH;
    Held<std::uint32_t> triggersV;
    Held<std::uint32_t> triggeredN;
    Held<std::uint32_t> triggeredS;
    Held<std::uint32_t> triggeredE;
    Held<std::uint32_t> triggeredW;
    Held<bool> triggeredSpecial;
    Held<bool> triggeredDiagonal;
    bool triggeredBySieve = false;
    bool transformed = false;
    bool deathMarked = false;
    bool effectProcessed = false;
    bool conveyed = false;
    std::weak_ptr<Gem> triggeredBy;
    std::optional<std::string> transformPower;
    std::weak_ptr<Gem> transformPowerFrom;
    std::weak_ptr<Gem> transformedWith;
    std::weak_ptr<Gem> bubbleFrom;
    // A match search's counts of the runs from the gem (north, east, south and west), added to its
    // own. Not noted: the search notes its writes once (HeldWrites::noteField).
    void addRuns(std::uint32_t n, std::uint32_t e, std::uint32_t s, std::uint32_t w) {
        triggeredN._value += n;
        triggeredE._value += e;
        triggeredS._value += s;
        triggeredW._value += w;
        triggersV._value += n + s;
        triggersH._value += e + w;
    }
    // The same for a gem that holds no line counts: those two as one word (triggersH the low half)
    // and the four of north, south, east and west.
    void addRuns(std::uint64_t lines, const std::array<std::uint32_t, 4>& nsew) {
        triggersH._value = static_cast<std::uint32_t>(lines);
        triggersV._value = static_cast<std::uint32_t>(lines >> 32);
        triggeredN._value += nsew[0];
        triggeredS._value += nsew[1];
        triggeredE._value += nsew[2];
        triggeredW._value += nsew[3];
    }
    // The same for a gem that holds no counts at all: the six written as they come.
    void setRuns(std::uint64_t lines, const std::array<std::uint32_t, 4>& nsew) {
        triggersH._value = static_cast<std::uint32_t>(lines);
        triggersV._value = static_cast<std::uint32_t>(lines >> 32);
        triggeredN._value = nsew[0];
        triggeredS._value = nsew[1];
        triggeredE._value = nsew[2];
        triggeredW._value = nsew[3];
    }

    // ---- Signals (dispatched by the grid runner and the game runner, never by the gem) -----------
    rt::Signal<> signalTypeChanged;
    rt::Signal<std::shared_ptr<Gem>> signalTypeTransformed;  // the gem whose action caused it, or null
    rt::Signal<> signalLivesChanged;
    rt::Signal<> signalHighlightChanged;

    // Back to a fresh gem; keeps game, dropPath and dropPathOverlapped.
    void reset();
    // The same but for the type text and its number, for a gem that is given a type next.
    void resetButType();
    // Lets the swap partner go; inline, as the runner does it for every gem after each move.
    void resetSwapped() { clearLink(swapped); }
    // Inline: the runner's passes reset every gem of the board.
    void resetExploration() {
        clearExplorationFields();
        if (holdsExplorationLink()) [[unlikely]]
            releaseExplorationLinks();
        else
            transformPower.reset();
    }
    // resetSwapped, then resetExploration, as the runner does both for every gem after a
    // cascade; the five links, mostly empty, tested at once.
    void resetSwappedAndExploration() {
        clearExplorationFields();
        if (holdsAnyLink(swapped, triggeredBy, transformPowerFrom, transformedWith, bubbleFrom)) [[unlikely]] {
            resetSwapped();
            releaseExplorationLinks();
        } else {
            transformPower.reset();
        }
    }
    // A new gem with the ten level-file fields copied and everything else as after reset.
    std::shared_ptr<Gem> clone() const;
    // The same, the clone and its count made by `alloc`, an allocator (of Gem, rebound as it needs).
    template <class Alloc>
    std::shared_ptr<Gem> clone(const Alloc& alloc) const {
        return std::allocate_shared<Gem>(alloc, CloneOf{*this});
    }

    // The type as a small number, equal for equal type texts across the process; the fixed kinds
    // have the numbers of their places in GameVocabulary::FIXED_KINDS.
    std::uint32_t kind() const { return _kind; }
    static std::uint32_t kindOf(std::string_view type);
    // The number of a type some kindOf gave one, without numbering a new one.
    static std::optional<std::uint32_t> knownKind(std::string_view type);
    // The number of one of GameVocabulary::FIXED_KINDS.
    static consteval std::uint32_t fixedKind(std::string_view type) {
        std::uint32_t i = 0;
        while (GameVocabulary::FIXED_KINDS[i] != type) ++i;
        return i;
    }
    // The power as a number: 0 without one, 1 + its place in GameVocabulary::POWERS for those,
    // POWER_OTHER for any other text.
    std::uint32_t powerKind() const { return _powerKind; }
    static constexpr std::uint32_t POWER_OTHER = GameVocabulary::POWERS.size() + 1;
    static std::uint32_t powerKindOf(const std::optional<std::string>& power);
    // The powerKind of one of GameVocabulary::POWERS.
    static consteval std::uint32_t powerNumber(std::string_view power) {
        std::uint32_t i = 0;
        while (GameVocabulary::POWERS[i] != power) ++i;
        return i + 1;
    }

    bool sameAs(const Gem& other) const {
        return _kind == other._kind && _powerKind == other._powerKind && (_powerKind != POWER_OTHER || _power == other._power);
    }
    bool outOfPosition() const { return gridX != gridOriginalX || gridY != gridOriginalY; }
    bool isNormal() const;
    bool isEndGameEmpowerable() const;
    // (triggersH | triggersV) >= 2: either count is; the rule book is asked last.
    bool triggeredByLineUp() const { return (triggersH | triggersV) >= 2 || (triggeredDiagonal && squaresMatch()); }
    bool triggered() const { return (triggersH | triggersV) >= 2 || triggeredSpecial || (triggeredDiagonal && squaresMatch()); }
    std::uint32_t totalH() const { return triggeredE + 1 + triggeredW; }
    std::uint32_t totalV() const { return triggeredN + 1 + triggeredS; }

    // ---- Classifications, answered by the rule book (false without one) --------------------------
    bool isSpecial() const { return ask(&GemRules::isSpecialGem); }
    bool isChainable() const { return ask(&GemRules::isChainableGem); }
    bool isDroppable() const { return ask(&GemRules::isDroppableGem); }
    bool isFlaming() const { return ask(&GemRules::isFlamingGem); }
    bool isTicking() const { return ask(&GemRules::isTickingGem); }
    bool isFloating() const { return ask(&GemRules::isFloatingGem); }
    bool isLocked() const { return ask(&GemRules::isLockedGem); }
    bool isShuffleable() const { return ask(&GemRules::isShuffleableGem); }
    bool isWrapped() const { return ask(&GemRules::isWrappedGem); }
    bool isInvincible() const { return ask(&GemRules::isInvincibleGem); }
    bool isEffectBlocker() const { return ask(&GemRules::isEffectBlockerGem); }
    bool canAddIce() const { return ask(&GemRules::gemCanAddIce); }
    bool canRemoveIce() const { return ask(&GemRules::gemCanRemoveIce); }
    bool isTriggeredByNeighours() const { return ask(&GemRules::isTriggeredByNeighours); }
    bool isSpreader() const { return ask(&GemRules::isSpreaderGem); }
    bool isSpreaderLock() const { return ask(&GemRules::isSpreaderLockGem); }
    bool dead() const { return ask(&GemRules::isDeadGem); }
    bool chainsWith(const Gem& other) const {
        const GemRules* g = rules();
        return g && g->chainsWith(*this, other);
    }
    bool triggersWithCombo() const { return ask(&GemRules::triggersWithCombo); }

    // Whether a link holds a control block (was ever given a gem), without locking it.
    static bool holdsLink(const std::weak_ptr<Gem>& link) { return std::weak_ptr<Gem>{}.owner_before(link); }
    // Most links are empty between moves: only a link that holds a control block is released.
    static void clearLink(std::weak_ptr<Gem>& link) {
        if (holdsLink(link)) [[unlikely]]
            link.reset();
    }

private:
    void clearExplorationFields() {
        triggersH._value = triggersV._value = triggeredN._value = triggeredS._value = triggeredE._value =
            triggeredW._value = 0;
        triggeredSpecial._value = triggeredDiagonal._value = triggeredBySieve = transformed = false;
        deathMarked = effectProcessed = conveyed = false;
    }
    // Whether any of the links holds a control block, in one test (bitwise, on numbers).
    template <class... Links>
    static bool holdsAnyLink(const Links&... links) {
        return (static_cast<int>(holdsLink(links)) | ...) != 0;
    }
    bool holdsExplorationLink() const { return holdsAnyLink(triggeredBy, transformPowerFrom, transformedWith, bubbleFrom); }
    // The links and the power text in the order resetExploration always let them go.
    void releaseExplorationLinks() {
        clearLink(triggeredBy);
        transformPower.reset();
        clearLink(transformPowerFrom);
        clearLink(transformedWith);
        clearLink(bubbleFrom);
    }
    // A pooled gem mostly comes back to the rule book it had: the link is kept then.
    template <class Rules>
    void setRules(const std::shared_ptr<Rules>& rules) {
        const GemRules* given = rules.get();
        if (_rules == given && !_game.owner_before(rules) && !rules.owner_before(_game)) return;
        noteChange();
        _game = rules;
        _rules = given;
    }
    // The rule book's ENABLE_4_SQUARE; false without one.
    bool squaresMatch() const {
        const GemRules* g = rules();
        return g && g->ENABLE_4_SQUARE;
    }
    bool ask(bool (GemRules::*predicate)(const Gem&) const) const {
        const GemRules* g = rules();
        return g && (g->*predicate)(*this);
    }
};

// A gem's number is kindOf its type text, given whenever the text is set, so it is the number
// addType and removeType look up.
inline void Grid::addTypeOf(const Gem& gem) { addKind(gem.kind()); }
inline void Grid::removeTypeOf(const Gem& gem) { removeKind(gem.kind()); }

// The grid's falling move, here where a gem's fields are known.
inline void Grid::placeFalling(Gem& gem, std::int32_t x, std::int32_t y) {
    const std::int32_t from = gem.gridCell;
    const std::int32_t to = CELLS * y + x;
    if (from < 0 || !inBounds(x, y) || _slots[static_cast<std::size_t>(from)].gem != &gem ||
        _slots[static_cast<std::size_t>(to)].count != 0) [[unlikely]] {
        place(gem, x, y);
        return;
    }
    ++_placings;
    const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
    const auto left = static_cast<std::uint16_t>(~CELL_BIT[f]);
    _loneRows[CELL_ROW[f]] &= left;
    _filledRows[CELL_ROW[f]] &= left;
    _refiledRows[CELL_ROW[f]] |= CELL_BIT[f];
    _slots[f] = Slot{};
    gem.gridX = x;
    gem.gridY = y;
    _slots[t] = Slot{&gem, 1};
    const auto come = static_cast<std::uint16_t>(1u << x);
    _loneRows[static_cast<std::size_t>(y)] |= come;
    _filledRows[static_cast<std::size_t>(y)] |= come;
    _refiledRows[static_cast<std::size_t>(y)] |= come;
    _places[t] = _places[f];
    gem.gridCell = to;
}

// One row down in the same column: both cells' bits are the column's bit.
inline void Grid::placeDown(Gem& gem, std::int32_t x, std::int32_t y) {
    const auto from = static_cast<std::size_t>(CELLS * (y - 1) + x), to = from + CELLS;
    assert(y > 0 && inBounds(x, y) && gem.gridCell == static_cast<std::int32_t>(from) && _slots[from].gem == &gem &&
           _slots[from].count == 1 && _slots[to].count == 0);
    ++_placings;
    const auto bit = static_cast<std::uint16_t>(1u << x);
    const auto above = static_cast<std::size_t>(y - 1), below = static_cast<std::size_t>(y);
    _loneRows[above] &= static_cast<std::uint16_t>(~bit);
    _filledRows[above] &= static_cast<std::uint16_t>(~bit);
    _refiledRows[above] |= bit;
    _loneRows[below] |= bit;
    _filledRows[below] |= bit;
    _refiledRows[below] |= bit;
    _slots[from] = Slot{};
    _slots[to] = Slot{&gem, 1};
    _places[to] = _places[from];
    gem.gridX = x;
    gem.gridY = y;
    gem.gridCell = static_cast<std::int32_t>(to);
}

}  // namespace tesselgrove
