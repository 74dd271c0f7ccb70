// The rule book and running state of one attempt at a level: counters, objectives, score and
// stars, statistics and booster suggestions, and the rules that decide what every gem is and
// what happens to it. The grid runner and the game runner change its counters; it dispatches
// none of its signals itself.
//
// Gems reach it through their weak `game` link, so a Game is always held by a shared_ptr.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "lib/anticheat/SecureValue.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/games/GemRules.h"
#include "tesselgrove/model/games/Multiplier.h"
#include "tesselgrove/model/games/TypeCounts.h"

namespace lib {
class Log;
class MathPseudoRandom;
}  // namespace lib

namespace tesselgrove {

class Booster;
class BoosterSet;
class Episode;
class Gem;
class Grid;
class GridCell;
class Level;
class LevelData;
class TimeSet;

// An rt::Instance so that the play promise can carry it.
class Game : public GemRules, public rt::Instance {
public:
    using GemPtr = std::shared_ptr<Gem>;
    using Counts = TypeCounts;

    // `pseudoRandom` is the seeded gameplay source (a private one at seed 0 when none is given);
    // `config` is the remote configuration tree, read for `boosterSuggestObjectives`.
    Game(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters, std::shared_ptr<Episode> episode,
         std::shared_ptr<lib::MathPseudoRandom> pseudoRandom = nullptr, rt::Value config = rt::Value::null());
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game() override;

    // ---- State -------------------------------------------------------------------------------------
    std::shared_ptr<Level> level;
    std::shared_ptr<BoosterSet> boosters;
    std::shared_ptr<Episode> episode;
    std::shared_ptr<Grid> grid;
    std::shared_ptr<TimeSet> timeSet;
    std::shared_ptr<lib::MathPseudoRandom> pseudoRandom;
    rt::Value config;

    std::vector<std::shared_ptr<Multiplier>> multipliers;
    double timePassed = 0;
    double timeAdded = 0;
    std::uint32_t movesPlayed = 0;
    std::uint32_t movesAdded = 0;
    std::uint32_t gemsGenerated = 0;
    std::uint32_t pickedTotal = 0;
    Counts pickedByType;
    std::uint32_t droppedTotal = 0;
    Counts droppedByType;
    std::uint32_t iceTotal = 0;
    std::uint32_t flamesTotal = 0;
    std::uint32_t bubblesTotal = 0;
    rt::Value stats = rt::Value::object();
    std::optional<std::string> failureReason;
    std::uint32_t easeIndex = 0;
    std::optional<std::string> easeType;
    double easeDifficulty = 1;

    // ---- Signals -----------------------------------------------------------------------------------
    rt::Signal<const std::string&, double> signalMessage;  // name, seconds
    rt::Signal<double> signalShuffle;                      // seconds
    rt::Signal<std::int32_t> signalScoreChanged;
    rt::Signal<std::int32_t> signalMovesChanged;  // moves left
    rt::Signal<> signalObjectiveChanged;
    rt::Signal<std::shared_ptr<Booster>> signalBoosterSelect;
    rt::Signal<std::shared_ptr<Booster>> signalBoosterCancel;
    rt::Signal<std::shared_ptr<Booster>, const rt::Value&> signalBoosterUse;  // booster, data

    // ---- Easing ------------------------------------------------------------------------------------
    // Makes one kind rarer by the consecutive failures (see the .cpp for the weighting).
    void ease(std::uint32_t easeFails, std::uint32_t easeStart = 0, double easeRate = 0.05, double easeMin = 0.1);

    // ---- Limits ------------------------------------------------------------------------------------
    bool hasTimeLimit() const;
    bool isTimeOver() const;
    bool hasMoveLimit() const;
    bool areMovesOver() const;
    // Negative without a move limit.
    std::int32_t movesLeft() const;

    // ---- Counting ----------------------------------------------------------------------------------
    // Inline: the kill pass counts every gem it kills.
    void pickGem(const Gem& gem) {
        ++pickedTotal;
        ++pickedByType.of(gem);
    }
    void dropGem(const Gem& gem);
    void removeIce(const GridCell& cell);
    void extinguishGem(const Gem& gem);
    void popGem(const Gem& gem);
    // Whether a destroyed gem serves an objective that is not met yet.
    bool isObjectiveGem(const Gem& gem) const;
    // isObjectiveGem for the gems of one kill pass: the level's goals of a kind are looked up by its
    // text once (nothing in a pass edits them), the counts done are read at every question.
    class ObjectiveReader {
    public:
        explicit ObjectiveReader(const Game& game);
        // Inline for a gem neither floating nor flaming on a level without picks or drops.
        bool objective(const Gem& gem) {
            if (!_goals && !_game.isFloatingGem(gem) && !_game.isFlamingGem(gem)) return false;
            return ofGoals(gem);
        }

    private:
        bool ofGoals(const Gem& gem);
        // A kind's pick and drop counts; 0 for none, which no count done falls short of.
        struct Goals {
            std::uint32_t kind;
            std::int64_t pick, drop;
        };
        Goals goalsOf(const Gem& gem) const;
        const Game& _game;
        bool _goals;  // the level has picks or drops
        std::array<Goals, 8> _kinds;  // the first _known written (a reader per pass: not cleared)
        std::size_t _known = 0;
    };

    // ---- Goals -------------------------------------------------------------------------------------
    bool areAllIceRemoved() const;
    bool areAllPicksComplete() const;
    bool areAllDropsComplete() const;
    bool areAllFlamesExtinguished() const;
    bool areAllBubblesPopped() const;
    bool goalsReached() const;
    bool levelComplete() const;

    // ---- Remaining counts (never below 0) ----------------------------------------------------------
    std::uint32_t iceRemaining() const;
    std::uint32_t picksRemaining() const;
    std::uint32_t dropsRemaining() const;
    std::uint32_t flamesRemaining() const;
    std::uint32_t bubblesRemaining() const;
    std::uint32_t scoreRemaining() const;
    std::uint32_t remainingObjectives() const;

    // ---- Score -------------------------------------------------------------------------------------
    std::int32_t score() const { return _scoreHolds != 0 ? _heldScore : _score.integer(); }
    // Keeps the integer part, held at SCORE_MAX so that it never wraps.
    void setScore(double value) {
        if (_scoreHolds != 0 && value <= SCORE_MAX) [[likely]]
            _heldScore = lib::SecureValue::toInteger(value);
        else
            setScoreInFull(value);
    }
    static constexpr double SCORE_MAX = 2147483647;
    // While one lives, the score is a plain number that score() and setScore read and write, put
    // into the obscured value once at the end (when it changed) and cleared: for a pass that adds
    // the points of many gems. The outermost of nested holds ends it.
    class ScoreHold {
    public:
        explicit ScoreHold(Game& game);
        ScoreHold(const ScoreHold&) = delete;
        ScoreHold& operator=(const ScoreHold&) = delete;
        ~ScoreHold() { end(); }
        // Ends the hold now (once).
        void end();

    private:
        Game* _game;
    };
    std::shared_ptr<Multiplier> addMultiplier(double multiplier, double time = -1, double moves = -1);
    // 0 to 3: the thresholds reached from the first, stopping at the first one missed.
    std::uint32_t stars() const;

    // ---- Statistics --------------------------------------------------------------------------------
    // Once per attempt; later calls do nothing.
    void saveLastMoveStats();
    void saveFinalStats();

    // ---- Booster suggestions -----------------------------------------------------------------------
    bool shouldHighlightFork() const;
    bool shouldHighlightKnife() const;
    bool shouldHighlightSieve() const;

    // ---- Gem predicates ----------------------------------------------------------------------------
    // What depends on a gem's type alone is read from the traits of its kind (below).
    bool isDeadGem(const Gem& gem) const final { return gem.lives <= 0 && !(traits(gem) & KIND_NEVER_DEAD); }
    bool isBoxGem(const Gem& gem) const;
    static bool isBoxType(std::string_view type);
    bool isSpecialGem(const Gem& gem) const final;
    bool isChainableGem(const Gem& gem) const final;
    bool isDroppableGem(const Gem& gem) const final { return traits(gem) & KIND_DROPPABLE; }
    bool isLockedGem(const Gem& gem) const final { return lockedWith(gem, traits(gem)); }
    // Both from one look-up of the gem's traits.
    BoardMarks boardMarks(const Gem& gem) const final;
    // What the board searches read of a gem this game rules, from one look-up of its kind's traits:
    // isChainableGem, and with `all` also isLockedGem and isSpecialGem (else false).
    struct SearchMarks {
        bool chainable = false;
        bool locked = false;
        bool special = false;
    };
    // Reads them for many gems in a row, inline, holding the table of the kinds' traits between
    // them; a kind not learnt yet is learnt as traits() learns it. So a search over the board asks no
    // virtual question of the gems that share this rule book.
    class SearchMarksReader {
    public:
        explicit SearchMarksReader(const Game& game) : _game(game), _traits(game._kindTraits.data()) {}
        template <bool all>
        SearchMarks read(const Gem& gem) {
            const std::uint32_t kind = gem.kind();
            std::uint32_t t = kind < KINDS_HELD ? _traits[kind] : 0;
            if (t == 0) [[unlikely]]
                t = _game.traits(gem);
            if (!all) return {(t & KIND_CHAINABLE) != 0};
            return {(t & KIND_CHAINABLE) != 0, _game.lockedWith(gem, t), specialWith(gem, t)};
        }
        // What read<true> answers alike for every gem of the gem's kind: locked and special where the
        // kind is (else a gem is where it is wrapped, or powered), and whether a gem's cell may lock it
        // too (`byCell`: a droppable kind, on a dropper).
        struct KindMarks {
            bool locked = false;
            bool special = false;
            bool byCell = false;
        };
        KindMarks kindMarks(const Gem& gem) {
            const std::uint32_t t = _game.traits(gem);
            return {(t & KIND_LOCKED) != 0, (t & KIND_BOMB) != 0, (t & KIND_DROPPABLE) != 0};
        }

    private:
        const Game& _game;
        const std::uint32_t* _traits;
    };
    // The classifications the kill, effect and gravity passes and the removal value ask of every
    // gem they touch: of this game directly when it is the gem's rule book (its answers are final),
    // else as the gem asks them.
    // Each question also comes with `own`, whether the game rules the gem (ruled(gem)), read by the
    // caller once for several questions with nothing between them that may change the gem's rule
    // book.
    class Classifier {
    public:
        explicit Classifier(const Game& game) : _game(game) {}
        bool ruled(const Gem& gem) const { return gem.rules() == &_game; }
        bool dead(const Gem& gem, bool own) const { return own ? _game.isDeadGem(gem) : gem.dead(); }
        bool special(const Gem& gem, bool own) const { return own ? _game.isSpecialGem(gem) : gem.isSpecial(); }
        bool locked(const Gem& gem, bool own) const { return own ? _game.isLockedGem(gem) : gem.isLocked(); }
        bool chainable(const Gem& gem, bool own) const { return own ? _game.isChainableGem(gem) : gem.isChainable(); }
        bool invincible(const Gem& gem, bool own) const {
            return own ? _game.isInvincibleGem(gem) : gem.isInvincible();
        }
        bool ticking(const Gem& gem, bool own) const { return own ? _game.isTickingGem(gem) : gem.isTicking(); }
        bool droppable(const Gem& gem, bool own) const { return own ? _game.isDroppableGem(gem) : gem.isDroppable(); }
        bool flaming(const Gem& gem, bool own) const { return own ? _game.isFlamingGem(gem) : gem.isFlaming(); }
        bool floating(const Gem& gem, bool own) const { return own ? _game.isFloatingGem(gem) : gem.isFloating(); }
        bool canRemoveIce(const Gem& gem, bool own) const {
            return own ? _game.gemCanRemoveIce(gem) : gem.canRemoveIce();
        }
        bool canAddIce(const Gem& gem, bool own) const { return own ? _game.gemCanAddIce(gem) : gem.canAddIce(); }
        bool dead(const Gem& gem) const { return dead(gem, ruled(gem)); }
        bool special(const Gem& gem) const { return special(gem, ruled(gem)); }
        // A gem linked to this game is asked of the game, whose answer for it is read first: the
        // link is tested only for a gem the game would lock (a gone game locks none).
        bool locked(const Gem& gem) const {
            return gem.linkedTo(&_game) ? _game.isLockedGem(gem) && ruled(gem) : gem.isLocked();
        }
        bool chainable(const Gem& gem) const { return chainable(gem, ruled(gem)); }
        bool invincible(const Gem& gem) const { return invincible(gem, ruled(gem)); }
        bool ticking(const Gem& gem) const { return ticking(gem, ruled(gem)); }
        bool droppable(const Gem& gem) const { return droppable(gem, ruled(gem)); }
        bool flaming(const Gem& gem) const { return flaming(gem, ruled(gem)); }
        bool floating(const Gem& gem) const { return floating(gem, ruled(gem)); }
        bool canRemoveIce(const Gem& gem) const { return canRemoveIce(gem, ruled(gem)); }
        bool canAddIce(const Gem& gem) const { return canAddIce(gem, ruled(gem)); }

    private:
        const Game& _game;
    };
    // Inline, as the kill pass asks them of every gem it kills.
    bool isFloatingGem(const Gem& gem) const final { return gem.gravity == -1; }
    bool isWrappedGem(const Gem& gem) const final { return gem.wrappers > 0; }
    bool isFlamingGem(const Gem& gem) const final { return gem.flames > 0; }
    bool isTickingGem(const Gem& gem) const final { return gem.ticks > 0; }
    bool isInvincibleGem(const Gem& gem) const final { return traits(gem) & KIND_INVINCIBLE; }
    bool isEffectBlockerGem(const Gem& gem) const final;
    bool chainsWith(const Gem& a, const Gem& b) const final;
    bool isShuffleableGem(const Gem& gem) const final;
    bool triggersWithCombo(const Gem& gem) const override;
    // Whether this rule book answers triggersWithCombo as Game does (its class is Game, or one that
    // said so with keepsGameCombo, and no class derived from it overrides the question). A search
    // may then answer it inline for a gem without a swap partner: false.
    bool combosAsGame() const { return typeid(*this) == *_comboClass; }
    bool isTriggeredByNeighours(const Gem& gem) const final;
    bool isSpreaderGem(const Gem& gem) const final;
    bool isSpreaderLockGem(const Gem& gem) const final;
    bool gemCanAddIce(const Gem& gem) const final { return traits(gem) & KIND_ADDS_ICE; }
    bool gemCanRemoveIce(const Gem& gem) const final { return traits(gem) & KIND_REMOVES_ICE; }
    // By type text; a game's rule book adds its own kinds.
    virtual bool isChainableType(std::string_view type) const;
    virtual bool isDroppableType(std::string_view type) const;
    // Locked whatever the gem's state (a wrapper or a dropper cell locks any gem).
    virtual bool isLockedType(std::string_view type) const;
    // Never moved by a reshuffle whatever the gem's state.
    virtual bool isUnshuffleableType(std::string_view type) const;
    virtual bool isTriggeredByNeighoursType(std::string_view type) const;
    virtual bool isEaseableType(std::string_view type) const;
    virtual bool isSieveableType(std::string_view type) const;

    // ---- Special gems ------------------------------------------------------------------------------
    // Once per player swap, after the exchange; the target is the dragged gem.
    void applySpecialCombo(const GemPtr& target, const GemPtr& swapped);
    virtual void applySpecialComboDoubleZones(const GemPtr& target, const GemPtr& swapped);
    bool canRespawnGemAsBomb(const Gem& gem, bool playerMove = false) const;
    virtual bool canRespawnGemAsPower(const Gem& gem, bool playerMove = false) const;
    // Turns a dead gem back into a bomb (bombs) or a powered gem in place.
    virtual void respawnGem(const GemPtr& gem, bool playerMove = false, bool bombs = true);
    // A rule book that sets a gem's triggerNext counts it here; the grid runner's next match pass
    // takes the count with the marks.
    std::uint32_t triggersNextGiven = 0;
    // False for a gem that isDeadGem finds dead without wrappers or a pending power, in every rule
    // book: the kill pass does not ask it of such a gem (a debug build checks the answer).
    virtual bool canTransformGem(const Gem& gem, bool playerMove = false) const;
    virtual GemPtr tranformGem(const GemPtr& gem, bool playerMove = false);

    // ---- Effects and points ------------------------------------------------------------------------
    // Marks the gems that a destroyed gem's effect strikes.
    virtual void applyGemEffect(const GemPtr& gem);
    // Marks a full line through (x, y).
    virtual void applyKnifeEffect(std::int32_t x, std::int32_t y, std::string_view power, const GemPtr& origin);
    // While a list is given, every gem whose triggeredSpecial the game's marking sets from false is
    // appended to it (the grid runner's effect step learns so which gems its effects reached).
    void logMarks(std::vector<Gem*>* log) { _marksLog = log; }
    double getGemPoints(const Gem& gem) const;

    // ---- Generation --------------------------------------------------------------------------------
    // Types the gem for the cell in place, whatever type it had.
    void generateNextGem(const GemPtr& gem, const std::shared_ptr<GridCell>& cell);
    // A random available kind; power and lives untouched.
    GemPtr generateRandomGemType(const GemPtr& gem);

    // ---- Random targets ----------------------------------------------------------------------------
    GemPtr getRandomNormalGem();
    GemPtr getRandomEndGamePowerGem();
    GemPtr getRandomNormalGemInPlaceholderPosition();
    GemPtr getRandomNormalGemOfType(std::string_view type);

protected:
    // For a rule book with a table of times of its own.
    Game(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters, std::shared_ptr<Episode> episode,
         std::shared_ptr<lib::MathPseudoRandom> pseudoRandom, rt::Value config, std::shared_ptr<TimeSet> times);
    // Called by the constructor of a rule book that keeps Game's triggersWithCombo.
    template <class Book>
    void keepsGameCombo() {
        static_assert(std::is_same_v<decltype(&Book::triggersWithCombo), decltype(&Game::triggersWithCombo)>,
                      "a rule book that overrides triggersWithCombo does not answer it as Game does");
        _comboClass = &typeid(Book);
    }
    const LevelData& data() const;
    // triggeredSpecial with the origin as triggeredBy (logged when it was not set, see logMarks).
    void mark(Gem& gem, const GemPtr& origin) {
        markSpecial(gem);
        gem.triggeredBy = origin;
    }
    // triggeredSpecial for a gem an effect reaches, logged when it was not set.
    void markSpecial(Gem& gem) {
        if (_marksLog && !gem.triggeredSpecial) [[unlikely]]
            logMark(gem);
        gem.triggeredSpecial = true;
    }
    [[gnu::cold, gnu::noinline]] void logMark(Gem& gem) { _marksLog->push_back(&gem); }
    // Both passes of a line from (x, y), along (dx, dy) and against it, to the board's edge.
    void strikeLine(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, const GemPtr& origin);
    // A matched gem that is not hit by neighbours hits its side neighbours that are.
    void hitSideNeighbours(const Gem& gem);
    // triggersWithCombo for a gem whose swap partner lives.
    [[gnu::noinline]] bool comboWithPartner(const Gem& gem) const;
    // The gem's swap partner is of kind "bomb".
    static bool partnerIsBomb(const Gem& gem);
    // The respawn rules of a line of five, a line of four and a crossing, at the right gem.
    static bool rowBombRule(const Gem& gem, bool playerMove);
    static bool colBombRule(const Gem& gem, bool playerMove);
    static bool crossRule(const Gem& gem);
    static bool rowPowerRule(const Gem& gem, bool playerMove);
    static bool colPowerRule(const Gem& gem, bool playerMove);
    // The common start of both respawn tests.
    bool canRespawn(const Gem& gem) const;
    // A freshly reset gem back at (x, y), also as its original place, with one life.
    void putBack(const GemPtr& gem, std::int32_t x, std::int32_t y, std::string type, std::optional<std::string> power);
    // What a colour bomb strikes the kind of: its swap partner, else a random normal gem (or none).
    GemPtr bombTarget(const Gem& bomb);

    static const std::shared_ptr<lib::Log>& log();

    // The traits of a kind, from the type predicates; worked out once per kind number.
    enum KindTrait : std::uint32_t {
        KIND_KNOWN = 1u << 0,
        KIND_CHAINABLE = 1u << 1,
        KIND_DROPPABLE = 1u << 2,
        KIND_LOCKED = 1u << 3,
        KIND_UNSHUFFLEABLE = 1u << 4,
        KIND_TRIGGERED_BY_NEIGHBOURS = 1u << 5,
        KIND_BOX = 1u << 6,
        KIND_BOMB = 1u << 7,
        KIND_NEVER_DEAD = 1u << 8,  // soap and bush
        KIND_INVINCIBLE = 1u << 9,
        KIND_EFFECT_BLOCKER = 1u << 10,
        KIND_SPREADER = 1u << 11,
        KIND_SPREADER_LOCK = 1u << 12,
        KIND_ADDS_ICE = 1u << 13,
        KIND_REMOVES_ICE = 1u << 14,
    };
    std::uint32_t traits(const Gem& gem) const {
        const std::uint32_t kind = gem.kind();
        const std::uint32_t t = kind < KINDS_HELD ? _kindTraits[kind] : 0;
        return t != 0 ? t : learnKind(gem);
    }

private:
    std::vector<Gem*>* _marksLog = nullptr;
    const std::type_info* _comboClass = &typeid(Game);
    // By kind number, 0 until worked out: the first KINDS_HELD in place (a traits() call tests the
    // number against a constant), the others in a list that grows as they are met.
    static constexpr std::uint32_t KINDS_HELD = 64;
    mutable std::array<std::uint32_t, KINDS_HELD> _kindTraits{};
    mutable std::vector<std::uint32_t> _moreKindTraits;
    // The traits of a kind met for the first time, or of one beyond KINDS_HELD.
    std::uint32_t learnKind(const Gem& gem) const;
    // isLockedGem and isSpecialGem from the gem's traits.
    bool lockedWith(const Gem& gem, std::uint32_t traits) const {
        return ((traits & KIND_LOCKED) != 0) | isWrappedGem(gem) ||
               ((traits & KIND_DROPPABLE) && grid->isDropper(gem.gridX, gem.gridY));
    }
    static bool specialWith(const Gem& gem, std::uint32_t traits) {
        return (gem.powerKind() != 0) | ((traits & KIND_BOMB) != 0);
    }

    // Up to 500 seeded probes of the board for a gem that passes the test.
    template <class Accept>
    GemPtr probe(Accept accept);

    lib::SecureValue _score{rt::Value(0)};
    // The score while held (ScoreHold), and the one the outermost hold began with.
    std::uint32_t _scoreHolds = 0;
    std::int32_t _heldScore = 0;
    std::int32_t _heldFrom = 0;
    // setScore while no hold lives, or of a value above SCORE_MAX (or NaN).
    void setScoreInFull(double value);
    std::uint32_t _lastDropGenerated = 0;
    // The kind numbers of the level's available kinds, each with the text it was worked out for
    // (the level data may be edited), first worked out when a gem of it is generated.
    struct AvailableKind {
        std::string type;
        std::optional<std::uint32_t> kind;
    };
    std::vector<AvailableKind> _availableKinds;
    // generateRandomGemType's draw and typing.
    void drawType(Gem& gem);
    bool _lastMoveStatsSaved = false;
    std::vector<std::size_t> _randomChoices;  // getRandomNormalGemOfType's, by place in the grid's list

    // A whole number of the level definition or the configuration (a number or a numeric text).
    static std::int64_t count(const rt::Value& v);
    static std::uint32_t counted(const Counts& counts, std::string_view type);
    // The same by the type's number when it has one.
    static std::uint32_t counted(const Counts& counts, std::optional<std::uint32_t> kind, std::string_view type) {
        return kind ? counts.countOfKind(*kind, type) : counted(counts, type);
    }
    // The kind numbers of the goals by their places in picks and drops, each with the text it was
    // looked up for (the level data may be edited); none while no gem had the text.
    struct GoalKind {
        std::string type;
        std::optional<std::uint32_t> kind;
    };
    mutable std::vector<GoalKind> _pickKinds, _dropKinds;
    static std::optional<std::uint32_t> goalKind(std::vector<GoalKind>& kinds, std::size_t at, std::string_view type);
    // The booster's triple of boosterSuggestObjectives, when the configuration has one.
    std::optional<std::array<std::int32_t, 3>> suggestTriple(std::string_view booster) const;
};

}  // namespace tesselgrove
