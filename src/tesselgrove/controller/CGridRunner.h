// The board resolution engine of one level. The game runner hands it slides, taps and booster
// uses; it changes the board through the rule book, announces every visible change with the time
// the view should animate it, and goes on by itself on one-shot timers (1000 * seconds + 1 ms).
// It never waits for a view. At the end of a resolution it hands the turn back with the list of
// possible moves.
//
// The class is spread over several sources:
//   CGridRunner.cpp          set-up, slides and taps, the step loop, the hand-back, delay
//   CGridRunnerMatches.cpp   match search, kill pass, removal value
//   CGridRunnerGravity.cpp   respawn, gravity steps, generators, portals and conveyors
//   CGridRunnerHazards.cpp   the hazard phase that ends a player's move
//   CGridRunnerHints.cpp     possible moves and the reshuffle
//   CGridRunnerBoosters.cpp  boosters and the end bonus
//
// Held by a shared_ptr (use create): its timers reach it weakly and drop their step once it is gone.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/promise/Deferred.h"
#include "lib/utils/ObjectPool.h"
#include "runtime/Value.h"
#include "tesselgrove/controller/CGridRunnerHost.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace lib {
class Log;
}

namespace tesselgrove {

class Booster;
class Game;
class Gem;
class GridCell;
class MoveSlide;
class MoveTap;
class Multiplier;
class TimeSet;

class CGridRunner : public std::enable_shared_from_this<CGridRunner> {
    struct Key {
        explicit Key() = default;
    };

public:
    using GemPtr = std::shared_ptr<Gem>;
    using CellPtr = std::shared_ptr<GridCell>;
    using GemList = Grid::GemList;
    using CellList = Grid::CellList;
    using PotentialMoves = CGridRunnerHost::PotentialMoves;
    using Step = std::function<void()>;

    static constexpr std::string_view DIRECTION_N = "N";
    static constexpr std::string_view DIRECTION_S = "S";
    static constexpr std::string_view DIRECTION_E = "E";
    static constexpr std::string_view DIRECTION_W = "W";
    // The order of every scan over directions.
    static constexpr std::array<std::string_view, 4> _directions = {DIRECTION_N, DIRECTION_E, DIRECTION_S,
                                                                    DIRECTION_W};
    // Settling passes of the initial board before it is kept as it stands.
    static constexpr std::uint32_t SETTLE_PASSES_MAX = 100;
    // Match passes of one resolution after which it hands back with the matches left standing.
    static constexpr std::uint32_t CASCADE_PASSES_MAX = 50;
    // Draws of a placeholder's type before the eased type is accepted for a ticking gem.
    static constexpr std::uint32_t TYPE_DRAWS_MAX = 100;
    static constexpr std::uint32_t POOL_SIZE = Grid::CELL_COUNT;

    // Builds the initial board: placeholders typed, selected pre-level boosters applied, matches
    // settled. Nothing runs before start().
    static std::shared_ptr<CGridRunner> create(const std::shared_ptr<CGridRunnerHost>& cgameRunner);
    CGridRunner(Key, const std::shared_ptr<CGridRunnerHost>& cgameRunner);
    CGridRunner(const CGridRunner&) = delete;
    CGridRunner& operator=(const CGridRunner&) = delete;
    virtual ~CGridRunner();

    // ---- What the game runner calls ----------------------------------------------------------------
    // The first resolution, when play begins.
    void start();
    bool canSlide(const MoveSlide& slide);
    void startSlide(const std::shared_ptr<MoveSlide>& slide);
    // Stores the slide, clamps its distance to -1..1 and dispatches the grid's signalSwapUpdated.
    void updateSlide(const std::shared_ptr<MoveSlide>& slide);
    void doSlide(const std::shared_ptr<MoveSlide>& slide);
    // True exactly while a gem choice is pending.
    bool canTap(const MoveTap& tap) const;
    // Resolves a pending gem choice with the gem on the tapped cell. Returns whether the tap was
    // taken: a tap on a cell without a gem changes nothing and the player keeps the turn.
    bool doTap(const MoveTap& tap);
    // A promise of the gem that the next accepted tap picks (replacing any earlier choice).
    lib::Promise selectGem();
    // Rejects the pending choice with "cancel"; nothing without one.
    void cancelSelectGem();
    bool isSelectingGem() const { return _selectGemDeferred.has_value(); }
    GemPtr getTargetGem(const MoveSlide& slide) const;
    GemPtr getSwappedGem(const MoveSlide& slide) const;
    // Reshuffle.
    void unlockGrid();
    // Applies a booster; returns the data of the booster-use signal.
    rt::Value useBooster(const std::shared_ptr<Booster>& booster, const rt::Value& data = rt::Value::null());
    // End bonus of a won level.
    void endSuccess(bool first);

    // ---- Boosters and the end bonus ----------------------------------------------------------------
    // One unit used: quantity (and selection), signalQuantityChanged, the game's statistic and the
    // player action "b<type>-<level id>".
    void consumeBooster(const std::shared_ptr<Booster>& booster);
    // Turns a move left into a row or column power, again after the interval, until the moves are
    // spent, no gem can take a power or END_GAME_SPECIALS_MAX specials stand; then clearPowered.
    void addEndGamePowers(double interval = -1);
    // Fires every special gem on the board with a chain multiplier of 2.
    void clearPowered();
    static constexpr std::uint32_t BOOSTER_MOVES_ADDED = 5;
    static constexpr std::int32_t BOOSTER_DEFUSE_LIVES = 5;
    static constexpr std::uint32_t END_GAME_SPECIALS_MAX = 10;
    // Rounds of the end bonus (endSuccess calls) an attempt runs at most.
    static constexpr std::uint32_t END_SUCCESS_ROUNDS_MAX = 10;
    // The end bonus has run its last round: the game runner's end step closes the attempt, whatever
    // specials or moves are left.
    bool endSuccessOver() const { return _endSuccessRounds >= END_SUCCESS_ROUNDS_MAX; }
    // Pairs drawn by the duo booster before it gives up on a board with a single candidate.
    static constexpr std::uint32_t DUO_DRAWS_MAX = 100;
    // The asset helper's sound setting played for each end-bonus power.
    static constexpr std::string_view SOUND_POWER_ADD = "SOUND_POWER_ADD";
    // The registry's server client (addAction) and asset helper (playSound), connected by the game
    // runner; while unset, the action and the sound are only logged.
    std::function<void(const std::string&)> addAction;
    std::function<void(const std::string&)> playSound;

    // ---- The step loop -----------------------------------------------------------------------------
    void process();
    void processEffects();
    void endMove();
    // The hand-back of the running resolution.
    void getNextMove();
    // The same right after a match search that found no line, nothing having acted on the board
    // since: the hint search takes the board as that search read it.
    void handBackAsSearched();
    void consumeMove();
    // Clears the exploration state of every gem.
    void resetGrid();
    // Runs the step after the seconds on a one-shot timer, dropped when the game runner no longer
    // runs; at once, within this call, for 0 seconds or less.
    void delay(double seconds, Step step);
    // The same for a small step that copies as bytes (a lambda of a few pointers and numbers),
    // kept as those bytes instead of in a function object.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Step> && std::is_trivially_copyable_v<std::decay_t<F>> &&
                 sizeof(std::decay_t<F>) <= sizeof(void*) * 2 && alignof(std::decay_t<F>) <= alignof(void*) &&
                 std::is_invocable_v<const std::decay_t<F>&>)
    void delay(double seconds, F&& step) {
        using Call = std::decay_t<F>;
        if (seconds <= 0) {
            step();
            return;
        }
        Delayed& waiting = takeDelayed(seconds);
        ::new (static_cast<void*>(waiting.bytes)) Call(step);
        waiting.run = [](const void* bytes) { (*std::launder(static_cast<const Call*>(bytes)))(); };
    }

    // ---- Matches, kills and effects ----------------------------------------------------------------
    // The number of triggered gems; leaves the exploration state on the gems.
    std::uint32_t findTriggeredGems();
    // One kill pass; a die time above 0 replaces both of its waits.
    void killTriggeredGems(double dieTime = 0);
    static std::uint32_t getGemRemovalScore(const GemPtr& gem, const Game& game);

    // ---- Respawn and gravity -----------------------------------------------------------------------
    void respawnKilledGems();
    void dropGems();
    bool conveyGems();
    // The passes of gravity read the grid and the game through references held for the pass (the
    // runner's own pointers would be read again after every store of a move).
    // The next column of row y after x (from -1) whose cell holds no gem, else Grid::CELLS: the
    // passes of gravity skip holes and cells that file a gem, which their checks would skip, and
    // the columns of `passed`.
    static std::int32_t nextEmptyCell(const Grid& grid, std::int32_t y, std::int32_t x, std::uint32_t passed = 0);
    // Bit x: the cell (x, y) holds no gem. A pass skips a row without: it visits no cell there, so
    // it changes none.
    static std::uint32_t emptyCells(const Grid& grid, std::int32_t y) {
        return grid.cellRows[static_cast<std::size_t>(y)] & ~static_cast<std::uint32_t>(grid.filledRow(y));
    }
    // Bit x: the cell (x, y), with no generator and no portal, is under a cell without a gem, so
    // that nothing falls into it straight.
    static std::uint32_t gapsBelow(const Grid& grid, std::int32_t y);
    // (x, y), on the board, is a cell that holds no gem.
    static bool emptyCell(const Grid& grid, std::int32_t x, std::int32_t y);
    // The gem that falls into the cell at (x, y), which generates none: the gem of the first cell
    // straight above across holes, or of the cell's portal; null for none.
    static Gem* getFreeGemJustAbove(const Grid& grid, const Game& game, const GridCell& cell, std::int32_t x,
                                    std::int32_t y);
    // `asked`, when given, is set to the gem whose lock was asked (left as it is when none was).
    static bool hasFreeGemAbove(const Grid& grid, const Game& game, std::int32_t x, std::int32_t y,
                                const Gem** asked = nullptr);
    // A new gem from the pool at (x, y), typed by the host (which the caller asked for).
    GemPtr generateGem(const CellPtr& cell, std::int32_t x, std::int32_t y, CGridRunnerHost& host);
    // The same at (x, y - 1), moved down into (x, y) as by moveGem.
    void generateFalling(const CellPtr& cell, std::int32_t x, std::int32_t y, CGridRunnerHost& host);
    // A pooled gem made fresh at (x, y), linked to the game, for the host to type.
    GemPtr freshGem(std::int32_t x, std::int32_t y);
    // Puts a generated gem on the board, tells the listeners and starts a new gravity epoch.
    void addGenerated(const GemPtr& gem);
    void moveGem(Grid& grid, Gem& gem, std::int32_t x, std::int32_t y);
    // moveGem's record of a move into (x, y): the step's list and the gem's visit mark.
    void markMove(Gem& gem, std::int32_t x, std::int32_t y);
#ifndef NDEBUG
    // Every gem the last step did not move stands in its original cell and was not conveyed.
    bool onlyStepMovedGemsOutOfPlace() const;
#endif
    // A new gravity epoch: clears every gem's overlap mark.
    void resetDropPaths();
    void onRespawnComplete();

    // ---- Hazards (the phase that ends a player's move) ---------------------------------------------
    void handleTicking(Step next);
    void handleFloating(Step next);
    void handleBushes(Step next);
    void handleSpreaders(Step next);
    // Takes a life from every ticking gem; the last one in board order that reached 0, or null.
    GemPtr decreaseTicking();
    // Burns the whole board for the bomb (nothing scored), then fails the level with "bomb".
    void killAllWithTicked(const GemPtr& bomb);
    // Bursts, hands on or keeps every bubble that did not come in this phase; true when any did change.
    bool floatAndKillBubbles();
    // Bubbles for the gems on bubble-making cells, then the step after the wait.
    void generateBubbles(Step next, double wait = 0);
    // Fails with "bubbles" when too few floating gems are left, else resolves a line or goes on.
    void checkFloatingGameOver(Step next);
    // Each source turns one normal neighbour into a spreader, until `most` are made in all; returns
    // the number made in all.
    std::uint32_t generateSpreaders(const GemList& sources, std::uint32_t made, std::uint32_t most);
    // The column offsets that a rising bubble tries, one order drawn per bubble.
    static constexpr std::array<std::array<std::int32_t, 3>, 4> _bubbleOrders = {
        {{-1, 0, +1}, {+1, 0, -1}, {0, +1, -1}, {0, -1, +1}}};

protected:
    // The lives a ripe soap or bush gets back: those of the level definition's gem of its kind on its
    // cell, else those it had when the hazard phase first saw it (at least 1).
    std::int32_t ripeLives(const Gem& gem);
    // Notes the lives of a soap or bush the first time the hazard phase sees it.
    void noteHazardLives(const Gem& gem);
    // Sets every gem in its original position without a bubble link (noteInPlace), notes the lives
    // of each gem of the kind and lists those of them without lives in `ripe`; whether any gem is of
    // the kind.
    bool setInPlace(std::uint32_t kind, GemList& ripe);

    GemList _ripeSoaps;
    GemList _soapNeighbours;
    GemList _bubbleAdditions;
    GemList _bubblesMoved;
    GemList _bubblesPopped;
    GemList _bubblesRemoved;
    GemList _ripeBushes;
    GemList _bushTargets;
    GemList _bushNeighbours;
    GemList _spreaderLocks;
    GemList _spreaderSources;
    GemList _spreaderNeighbours;
    // Soaps and bushes without a definition gem of their kind: the lives each had when first seen.
    std::vector<std::pair<const Gem*, std::int32_t>> _hazardLives;

public:
    // ---- Hints and reshuffle -----------------------------------------------------------------------
    // Special moves first (the last found first), then moves of three gems; empty when none. The
    // list is the runner's own, the one the hand-back gets: valid until the next call.
    PotentialMoves searchPotentialMoves();
    // The same list, kept by the caller through the board's changes and later searches; the
    // runner's own list stays as it was.
    KeptMoves getPotentialMoves();
    // Moves the shuffleable gems at random until a line stands (else marks a drawn kind to go), then
    // resolves the board.
    void shuffle();
    static constexpr std::uint32_t SHUFFLE_ATTEMPTS = 200;
    static constexpr std::uint32_t SHUFFLE_EXCHANGES = 15;
    // Reshuffles in a row after which a board still without a move is handed to the player as it is.
    static constexpr std::uint32_t RESHUFFLES_IN_ROW_MAX = 3;
    // The attempts the last shuffle made.
    std::uint32_t shuffleAttempts() const { return _shuffleAttempts; }

protected:
    // The board and two places around it (where only a freshly generated gem may stand) as one
    // search reads it: the first gem of each place, its type as a number (equal for equal types)
    // and what its rule book says of it. Built by readBoard at the start of a search; valid while
    // no gem is added, removed, moved or changes type. A read keeps the line mark of a place whose
    // gem is the game's and of the kind the last read found there.
    static constexpr std::int32_t MARGIN = 2;
    static constexpr std::int32_t SIDE = Grid::CELLS + 2 * MARGIN;
    static constexpr std::int32_t placeOf(std::int32_t x, std::int32_t y) { return (y + MARGIN) * SIDE + x + MARGIN; }
    // Steps between places, in the order of _directions (N, E, S, W).
    static constexpr std::array<std::int32_t, 4> PLACE_STEPS = {-SIDE, 1, SIDE, -1};
    struct Place {
        Gem* gem = nullptr;  // its entry in the gem list: gemOf
        std::uint32_t kind = 0;
        // When the gem can be matched (it chains with gems of its kind): its kind + 1, else NO_LINE.
        // Equal for gems that make lines together.
        static constexpr std::uint32_t NO_LINE = 0;
        std::uint32_t line = NO_LINE;
        bool chainable() const { return line != NO_LINE; }
        // With `all` only: what the rule book says of the gem (isLockedGem, isSpecialGem) and whether
        // it is a colour bomb, as bits (a read without them may leave those of the last read with them
        // on a place it does not read again); always: whether its rule book is the runner's game.
        static constexpr std::uint8_t LOCKED = 1, SPECIAL = 2, BOMB = 4, GAME = 8;
        std::uint8_t marks = 0;
        bool locked() const { return marks & LOCKED; }
        bool game() const { return marks & GAME; }
        // The marks of a gem of the runner's game.
        static constexpr std::uint8_t gameMarks(bool locked, bool special, bool bomb) {
            return GAME | (locked ? LOCKED : 0) | (special ? SPECIAL : 0) | (bomb ? BOMB : 0);
        }
        bool operator==(const Place&) const = default;
    };
    // `all`: also the locked, special and bomb marks, which the search for moves needs.
    void readBoard(bool all);
    template <bool all>
    void readPlaces();
    // The locked, special and bomb marks of a table read without them, all of whose gems are the
    // game's; as readBoard(true) would read them.
    void readMarks();
    // Every gem of the table is the game's.
    bool _placesOwn = false;
    // The table holds the board as it stands (see handBackAsSearched), until the next hint search.
    bool _placesStand = false;
    // The grid of the last read: a read without the marks of the same grid reads again only the
    // cells refiled since (Grid::takeRefiled) and those whose gems changed (Gem::takeChangedCells).
    const Grid* _readGrid = nullptr;
    // The search of searchPotentialMoves, its list written into `moves`.
    void searchMoves(std::vector<PotentialMove>& moves);
    // The runs of one kind beside a gem's cell, from which the search for moves puts a move together.
    struct MoveRuns;
    // A bit per place (x + MARGIN) for each row of places (y + MARGIN), and room to read four rows
    // from any of them.
    using RowBits = std::array<std::uint16_t, SIDE + 3>;
    // The cells where the runs of some line mark beside them hold the three gems of a move, worked
    // out for whole rows at once from the table; a cell left out has no move of three gems. Sets in
    // `pairs` the cells of specials and colour bombs and those beside a colour bomb: a cell left out
    // there has no special move.
    RowBits lineStarts(RowBits& pairs) const;
    // The same from the rows of each line mark, without the line marks kept apart.
    RowBits lineStartsByMark(RowBits& pairs) const;
    const Place& placeAt(std::int32_t place) const { return _places[static_cast<std::size_t>(place)]; }
    // The gem list's entry of a place's gem, as the grid looks it up.
    const GemPtr& gemOf(const Place& place) const;
    std::array<Place, SIDE * SIDE> _places;
    bool _marginsRead = false;  // a gem off the board was read into the margins
    // The line marks of the table by place, read with it, when every mark fits a byte
    // (`_linesRead`); 0 in the room after the last place.
    static constexpr std::size_t RUN_LANES = 16;  // places a step of readRuns works out together
    static constexpr std::int32_t RUNS_FROM = MARGIN * SIDE;  // the first place of the board's rows
    static constexpr std::int32_t RUN_PLACES = (Grid::CELLS * SIDE + RUN_LANES - 1) / RUN_LANES * RUN_LANES;
    std::array<std::uint8_t, RUNS_FROM + RUN_PLACES + 2 * SIDE> _lines{};
    bool _linesRead = false;
    bool _marginLines = false;  // marks of gems off the board stand in the margins of _lines
    // The same for the marks, as the hint search reads them (readBoard(true), readMarks).
    std::array<std::uint8_t, RUNS_FROM + RUN_PLACES + 2 * SIDE> _placeMarks{};
    bool _marginMarks = false;
    // Calls visit(place) for each place of the margins.
    template <class Visit>
    static void forMargins(Visit visit);
    // The margins of _placeMarks as the table's.
    void keepMargins();
    // From them, for the rows of the board (from RUNS_FROM): how many places in a row from each
    // neighbour (N, E, S, W, 0 to 2) have the place's own line mark, two bits each (N lowest); 0
    // without a mark.
    std::array<std::uint8_t, RUNS_FROM + RUN_PLACES> _runs{};
    void readRuns();
    // The game answers triggersWithCombo as Game does (Game::combosAsGame, worked out at the first
    // match search); -1 before.
    std::int8_t _comboInline = -1;

    std::uint32_t _shuffleAttempts = 0;
    // Reshuffles since the player last had the turn, and the resolution the last one ran in.
    std::uint32_t _reshufflesInRow = 0;
    std::uint64_t _reshuffleResolution = 0;
    // The next hand-back gives the turn even without a normal move.
    bool _turnWithoutMoves = false;

public:
    // ---- State read by the game runner and tests ---------------------------------------------------
    const std::shared_ptr<Game>& game() const { return _game; }
    const std::shared_ptr<Grid>& grid() const { return _grid; }
    const std::shared_ptr<Multiplier>& chainMultiplier() const { return _chainMultiplier; }
    // Whether a resolution holds the turn (from its start until its hand-back).
    bool resolving() const { return _resolving; }
    // Settling passes the initial board took.
    std::uint32_t settlePasses() const { return _settlePasses; }
    std::uint32_t poolLength() const { return _gemPool->length(); }

    static const std::shared_ptr<lib::Log>& log();

protected:
    // Set-up after construction, so that delayed steps can reach the runner weakly.
    virtual void init();
    void typePlaceholder(const GemPtr& gem, CGridRunnerHost& host);
    void settle(CGridRunnerHost& host);

    // A new resolution takes the turn; hand-backs of earlier ones become stale.
    void beginResolution();
    // The hand-back of a resolution that a booster runs on its own (no kill), after the seconds.
    // Not scheduled when the booster was applied inside a running resolution, which hands back
    // itself; dropped when another resolution began meanwhile.
    void handBackAfter(double seconds);

    void onMoveComplete();
    void applyMove();
    void applySwap();
    void onMoveCancelComplete();
    // After the hazard phase: the final match check of a player's move.
    void onHazardsComplete();
    bool levelComplete() const;
    const CellPtr& cellAt(std::int32_t x, std::int32_t y) const {
        return Grid::inBounds(x, y) ? _grid->cells[static_cast<std::size_t>(Grid::CELLS * y + x)] : _noCell;
    }

    std::weak_ptr<CGridRunnerHost> _cgameRunner;
    CGridRunnerHost* _host;  // the host of _cgameRunner, for a call made only while that lives
    std::shared_ptr<Game> _game;
    std::shared_ptr<Grid> _grid;
    const CellPtr _noCell;
    std::shared_ptr<MoveSlide> _slide;
    std::unique_ptr<lib::ObjectPool<Gem>> _gemPool;
    // The list of searchPotentialMoves, and the special moves of a search before they lead the list.
    std::vector<PotentialMove> _moves;
    std::vector<PotentialMove> _specialMoves;
    bool _endMovePending = false;
    GemPtr _targetGem;
    GemPtr _swappedGem;
    std::optional<lib::Deferred> _selectGemDeferred;
    std::shared_ptr<Multiplier> _chainMultiplier;
    std::uint32_t _previousSpreaders = 0;

    // Gravity counters.
    std::uint32_t _drops = 0;
    std::uint32_t _dropColSwitcher = 0;
    std::uint32_t _conveyColSwitcher = 0;
    std::uint32_t _dropPathMax = 0;  // the gravity epoch; a gem's mark above it is a visit in this one
    bool _overlapsMarked = false;    // moveGem flagged a gem since the last resetDropPaths
    // The gems the last gravity step moved (none after the walk that ends a respawn), and the
    // grid's placings after it. While no other placing follows, no gem left the board since, and
    // only these stand away from the cells they started the step in: the next step sets back
    // those alone.
    std::vector<Gem*> _stepMoved;
    std::uint64_t _stepPlacings = 0;
    bool _stepKnown = false;

    // Resolutions: the id of the latest one and whether it still holds the turn.
    std::uint64_t _resolution = 0;
    bool _resolving = false;
    // Match passes of the running resolution, and end-bonus rounds of the attempt.
    std::uint32_t _cascadePasses = 0;
    std::uint32_t _endSuccessRounds = 0;
    // While endMove runs its hazard phase within the call, until a hazard acts on the board.
    bool _hazardsQuiet = false;
    // Ticks come only with the level's gems (a new gem has none): false when no gem ticked at the
    // set-up and every gem was the game's, so that none ever ticks.
    bool _tickingPossible = true;
    // A gem floats only when it came so with the level, next to a ripe soap, on a bubble-making cell
    // or when a bubble rises into it: false while the board had none of these and every gem was the
    // game's, so that none floats.
    bool _floatingPossible = true;
    // The grid's placings when a walk last left every gem in its original position and without a
    // bubble link (none given since); while they stay, the bubbles' walk on a board without soap
    // would change nothing. Unset (false) before such a walk.
    bool _inPlaceKnown = false;
    std::uint64_t _inPlaceAt = 0;
    void noteInPlace() {
        _inPlaceKnown = true;
        _inPlaceAt = _grid->placings();
    }
    // Whether a cell of the board drops gems out (asked once: cells do not change after the grid is
    // built); -1 until asked.
    std::int8_t _droppers = -1;
    bool hasDroppers();
    // The booster being applied came inside a running resolution (a continue offer).
    bool _boosterInResolution = false;
    // Booster handlers: the data of the use in, the data of the booster-use signal out.
    rt::Value useBooster_moves(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    rt::Value useBooster_defuse(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    rt::Value useBooster_bomb(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    rt::Value useBooster_duo(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    rt::Value useBooster_fork(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    rt::Value useBooster_knife(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    rt::Value useBooster_sieve(const rt::Value& data, const std::shared_ptr<Booster>& booster);
    // The start (x, y) of the knife's best-rated diagonal band; (0, 0) when every band rates 0.
    std::array<std::int32_t, 2> getKnifeBand();
    // The sieve's type: the pick type with most gems still to pick, else the available type whose
    // gems have the highest removal values; none when no type rates at least 1.
    std::optional<std::string> getSieveType();
    // The moves left turned into spent moves (an end bonus with nothing left to empower).
    void spendMovesLeft();
    std::uint32_t _settlePasses = 0;

    // Scratch lists, reused.
    GemList _squareOrigins;
    GemList _killedGems;
    CellList _killedCells;
    GemList _objectiveGems;
    CellList _objectiveCells;
    GemList _deadGems;

    static const std::array<std::array<std::int32_t, 2>, 2> dropGemsDiagLeft;
    static const std::array<std::array<std::int32_t, 2>, 2> dropGemsDiagRight;

private:
    std::shared_ptr<CGridRunnerHost> host() const {
        auto h = _cgameRunner.lock();
        if (!h) [[unlikely]]
            hostGone();
        return h;
    }
    [[noreturn]] static void hostGone();
    // The waits of a kill step (gameDie) and of its effect step (gameDieProcess), by the kind of the
    // step: default, bomb, zone (DIE_STEPS). Read from the game's time set once while it stays the
    // same table (a time set is immutable once built; a debug build checks it at every use).
    static constexpr std::size_t DIE_STEPS = 3;
    using DieWaits = std::array<double, 2 * DIE_STEPS>;
    const DieWaits& dieWaits();
    std::shared_ptr<const TimeSet> _dieTimes;  // the table the waits were read from
    DieWaits _dieWaits{};
    // Where a kill pass finds the gems it may touch: the whole list; those the last pass left to
    // visit and those an effect marked since (_toVisit); or those the match search just found
    // (_found), the pass coming straight after a reset of every gem and that search. Outside the
    // whole list, the others are passed over unread (a debug build checks at each that the pass
    // would have left it alone).
    enum class KillFrom : std::uint8_t { list, noted, search };
    void killPass(double dieTime, KillFrom from);
    // The kill pass of a match search that found triggered gems, called right after it.
    void killFound() { killPass(0, KillFrom::search); }
    // The search's cells as places in the list, in _visitNow, when every gem of the list stands
    // alone in a cell of the board (so that the search looked at each); false otherwise.
    bool visitFound();
    // A bit per place in the gem list.
    struct ListBits {
        // The first (size + 63) / 64 in use; never fewer than two (the places of a board of gems).
        std::vector<std::uint64_t> words = std::vector<std::uint64_t>(2);
        std::size_t size = 0;
        void reset(std::size_t n) {
            size = n;
            const std::size_t used = (n + 63) / 64;
            words[0] = words[1] = 0;
            if (used > 2) [[unlikely]] {
                if (words.size() < used) words.resize(used);
                std::fill(words.begin() + 2, words.begin() + static_cast<std::ptrdiff_t>(used), 0);
            }
        }
        void set(std::size_t i) {
            if (i < size) words[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        void unset(std::size_t i) {
            if (i < size) words[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        }
        // The first place from i on whose bit is set, else size.
        std::size_t next(std::size_t i) const {
            if (i >= size) return size;
            std::size_t w = i / 64;
            std::uint64_t bits = words[w] & (~std::uint64_t{0} << (i % 64));
            while (bits == 0) {
                if (++w == (size + 63) / 64) return size;
                bits = words[w];
            }
            return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        }
    };
    // What a kill pass leaves known to the effect step and the next pass while the list stays as it
    // was (no gem came, went or moved since: the grid's placings), by place in the list: the gems
    // that wait for their effect or may (triggered, effect not processed), and those that the next
    // pass may touch (not death-marked, triggered or given a power). A gem becomes either only by
    // the passes, the search and the game's effects, whose new marks are logged (Game::logMarks).
    ListBits _waiting;
    ListBits _toVisit;
    ListBits _visitNow;
    bool _bitsValid = false;
    std::uint64_t _bitsPlacings = 0;
    std::vector<Gem*> _marksLog;
    // The board cells (bit CELLS * y + x) whose gem the last match search left triggered, marked
    // as a square's corner or gave a power to; known while _foundKnown (until a kill pass takes it)
    // and the grid's placings are still _foundPlacings.
    std::array<std::uint64_t, 2> _found{};
    std::uint64_t _foundPlacings = 0;
    bool _foundKnown = false;
    // The marks (HeldWrites) of the last resets of every gem of the board, with the grid's placings
    // then: of the exploration fields (resetGrid, onRespawnComplete) and of the swap links
    // (onRespawnComplete). Called by those resets once each gem is reset.
    struct CleanMark {
        std::uint64_t mark = 0, placings = 0;
    };
    CleanMark _fieldsClean, _linksClean;
    void noteClean(bool links);
    // What the board's gems may hold that a match search reads before their neighbours, by the
    // marks that were not taken back while no gem came, went or moved: nothing, swap partners
    // alone, or anything.
    enum class Holds : std::uint8_t { nothing, links, anything };
    Holds gemsHold() const;
    // The first index from i on whose gem `skip` does not hold for, walking the list as it stands:
    // `skip` must change nothing.
    template <class Skip>
    static std::size_t skipRun(const GemList& gems, std::size_t i, Skip skip) {
        const GemPtr* const first = gems.data();
        const GemPtr* const end = first + gems.size();
        const GemPtr* p = first + i;
        while (p < end && skip(**p)) ++p;
        return static_cast<std::size_t>(p - first);
    }

    // Delayed steps wait here; the loop's timer holds their place (the presence, its generation
    // and the slot) instead of the step itself.
    struct Presence;
    static void runStep(void* presence, std::uint64_t place);
    void runDelayed(std::uint32_t slot);
    // A waiting step: a small one as its bytes and the function that calls them, any other as a
    // function object.
    struct Delayed {
        void (*run)(const void* bytes) = nullptr;
        alignas(void*) unsigned char bytes[sizeof(void*) * 2];
        Step step;
    };
    // A slot for a step due after the seconds, with its timer set.
    Delayed& takeDelayed(double seconds);
    Presence* _presence;
    std::vector<Delayed> _delayed;
    std::vector<std::uint32_t> _freeDelayed;
};

}  // namespace tesselgrove
