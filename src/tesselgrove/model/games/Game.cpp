/*
 * Keeps the state of one level in play and decides its rules: what counts towards the goals, which
 * gems are special, what their effects hit and which gem comes next. generateNextGem() types new
 * gems; matched gems become specials in respawnGem() or strike others through applyGemEffect(),
 * which marks them; the counting methods raise the totals that goalsReached() holds against the
 * level data. Questions about a gem's kind are answered from a word of trait bits learnt once per
 * kind. Gem types, plates, flames and probed cells are drawn from one seeded generator, so the
 * number and order of its calls are part of the behaviour.
 */
#include "tesselgrove/model/games/Game.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "lib/log/Log.h"
#include "lib/utils/MathPseudoRandom.h"
#include "lib/utils/MathUtils.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

namespace {

using V = GameVocabulary;

constexpr std::int32_t LAST = Grid::CELLS - 1;
// Upper bound on the tries of probe(), so that a board without an acceptable gem ends the search
// with null instead of looping for ever.
constexpr int PROBES = 500;

bool isLine(std::string_view power) { return power == V::POWER_COL || power == V::POWER_ROW; }
constexpr bool isLinePower(std::uint32_t power) {
    return power == Gem::powerNumber(V::POWER_COL) || power == Gem::powerNumber(V::POWER_ROW);
}
constexpr std::uint32_t BOMB = Gem::fixedKind(V::GEM_TYPE_BOMB);

std::string at(std::int32_t x, std::int32_t y) { return std::to_string(x) + "_" + std::to_string(y); }

}  // namespace

const std::shared_ptr<lib::Log>& Game::log() {
    static const auto logger = lib::Log::using_("Game");
    return logger;
}

Game::Game(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters, std::shared_ptr<Episode> episode,
           std::shared_ptr<lib::MathPseudoRandom> pseudoRandom, rt::Value config)
    : Game(std::move(level), std::move(boosters), std::move(episode), std::move(pseudoRandom), std::move(config),
           std::make_shared<TimeSet>(1)) {}

Game::Game(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters, std::shared_ptr<Episode> episode,
           std::shared_ptr<lib::MathPseudoRandom> pseudoRandom, rt::Value config, std::shared_ptr<TimeSet> times)
    : level(std::move(level)),
      boosters(std::move(boosters)),
      episode(std::move(episode)),
      pseudoRandom(pseudoRandom ? std::move(pseudoRandom) : std::make_shared<lib::MathPseudoRandom>()),
      config(std::move(config)) {
    // The level parameter has been moved from by now and is empty, hence this->level.
    grid = std::make_shared<Grid>(data(), this->level);
    timeSet = std::move(times);
    if (!data().gemsAvailable.empty()) easeType = data().gemsAvailable.front();
    for (const auto& kind : data().gemsAvailable) pickedByType[kind] = 0;
    if (data().picks.isObject())
        for (const auto& [kind, n] : data().picks.asObject()) pickedByType[kind] = 0;
    if (data().drops.isObject())
        for (const auto& [kind, n] : data().drops.asObject()) droppedByType[kind] = 0;
}

Game::~Game() = default;

const LevelData& Game::data() const { return *level->levelData; }

// Reads a goal or setting stored as a number or as text: "12" gives 12, 2.9 gives 2, and text
// without a leading number gives 0, as do null and other types. Infinity and NaN are turned to 0
// before the clamp, which would hand NaN on unchanged.
std::int64_t Game::count(const rt::Value& v) {
    double n = 0;
    if (v.isNumber()) n = v.asNumber();
    if (v.isString()) n = std::strtod(v.asString().c_str(), nullptr);  // as the level check reads it
    if (!std::isfinite(n)) return 0;
    // Clamped before the conversion, which is undefined out of range; the triples are 32-bit.
    return static_cast<std::int64_t>(std::clamp(n, -2147483648.0, 2147483647.0));
}

std::uint32_t Game::counted(const Counts& counts, std::string_view type) {
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

// Finds the number of a goal's kind, remembered by the goal's position so that repeated checks
// skip the text lookup. The text is compared first: a different goal at that position drops the
// old number. A kind that has no number yet is looked up again at the next call, since a later gem
// may bring it one.
std::optional<std::uint32_t> Game::goalKind(std::vector<GoalKind>& kinds, std::size_t at, std::string_view type) {
    if (at >= kinds.size()) kinds.resize(at + 1);
    GoalKind& goal = kinds[at];
    if (goal.type != type) {
        goal.type.assign(type);
        goal.kind.reset();
    }
    if (!goal.kind) goal.kind = Gem::knownKind(type);
    assert(goal.kind == Gem::knownKind(type));
    return goal.kind;
}

// ---- Easing ------------------------------------------------------------------------------------

// The eased kind is drawn with weight easeDifficulty against 1 for every other available kind.
// It is chosen with the system's source among the kinds that are easeable and not pick kinds;
// when no kind qualifies, easing stays neutral.
void Game::ease(std::uint32_t easeFails, std::uint32_t easeStart, double easeRate, double easeMin) {
    // Converted to double before subtracting, as unsigned counts would wrap: 3 fails with a start
    // of 5 give -2, held at 0. With 8 fails, start 5 and rate 0.1 the weight is 1 - 3 * 0.1 = 0.7,
    // unless easeMin is higher.
    double over = std::max(0.0, static_cast<double>(easeFails) - static_cast<double>(easeStart));
    easeDifficulty = std::max(easeMin, 1 - over * easeRate);

    const auto& kinds = data().gemsAvailable;
    const rt::Value& picks = data().picks;
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 0; i < kinds.size(); ++i)
        if (!(picks.isObject() && picks.has(kinds[i])) && isEaseableType(kinds[i])) candidates.push_back(i);
    if (candidates.empty()) {
        easeIndex = 0;
        easeType = kinds.empty() ? std::nullopt : std::optional<std::string>(kinds.front());
        easeDifficulty = 1;
        log()->warn("ease: no kind can be eased");
    } else {
        auto pick = lib::MathUtils::randomInt(0, static_cast<std::int32_t>(candidates.size()) - 1);
        easeIndex = candidates[static_cast<std::size_t>(pick)];
        easeType = kinds[easeIndex];
    }
    log()->info("ease: fails:", easeFails, "diff:", easeDifficulty, "gem:", easeIndex,
                easeType ? rt::Value(*easeType) : rt::Value::null());
}

// ---- Limits ------------------------------------------------------------------------------------

bool Game::hasTimeLimit() const { return data().time != -1; }

// Added time moves the end back: a limit of 60 with 15 added is over at 75. The limit test comes
// first, because the -1 for no limit would count as passed at once.
bool Game::isTimeOver() const { return hasTimeLimit() && timePassed >= data().time + timeAdded; }

bool Game::hasMoveLimit() const { return data().moves != -1; }

bool Game::areMovesOver() const {
    return hasMoveLimit() && static_cast<std::int64_t>(movesPlayed) >=
                                 static_cast<std::int64_t>(data().moves) + static_cast<std::int64_t>(movesAdded);
}

// Meaningful only with a move limit, as otherwise the -1 enters the sum. With 20 moves, 5 added
// and 22 played it gives 3; it is signed, so playing past the limit gives a negative number.
std::int32_t Game::movesLeft() const {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(data().moves) + movesAdded - movesPlayed);
}

// ---- Counting ----------------------------------------------------------------------------------

void Game::dropGem(const Gem& gem) {
    ++droppedTotal;
    ++droppedByType.of(gem);
}

void Game::removeIce(const GridCell&) { ++iceTotal; }

void Game::extinguishGem(const Gem&) { ++flamesTotal; }

void Game::popGem(const Gem&) { ++bubblesTotal; }

bool Game::isObjectiveGem(const Gem& gem) const { return ObjectiveReader(*this).objective(gem); }

Game::ObjectiveReader::ObjectiveReader(const Game& game)
    : _game(game), _goals(game.data().picks.isObject() || game.data().drops.isObject()) {}

Game::ObjectiveReader::Goals Game::ObjectiveReader::goalsOf(const Gem& gem) const {
    const LevelData& d = _game.data();
    const auto goal = [&gem](const rt::Value& goals) -> std::int64_t {
        const rt::Value* v = goals.isObject() ? goals.asObject().find(gem.type) : nullptr;
        return v ? count(*v) : 0;
    };
    return {gem.kind(), goal(d.picks), goal(d.drops)};
}

// Bubbles and flames come first because they count whatever the gem's kind, while their goal is
// open. Otherwise the kind's goals are compared with the current totals: only the goals are kept
// in the reader, the totals are read afresh, so a count raised during the pass is seen at once.
bool Game::ObjectiveReader::ofGoals(const Gem& gem) {
    const Game& game = _game;
    if (game.isFloatingGem(gem) && game.bubblesRemaining() > 0) return true;
    if (game.isFlamingGem(gem) && game.flamesRemaining() > 0) return true;
    if (!_goals) return false;
    // A kind met before in the pass, else looked up (and kept while there is room).
    const std::uint32_t kind = gem.kind();
    const Goals* goals = nullptr;
    for (std::size_t i = 0; i < _known && !goals; ++i)
        if (_kinds[i].kind == kind) goals = &_kinds[i];
    Goals looked{};
    if (!goals) {
        looked = goalsOf(gem);
        goals = &looked;
        if (_known < _kinds.size()) _kinds[_known++] = looked;
    }
    assert(goals->pick == goalsOf(gem).pick && goals->drop == goalsOf(gem).drop);
    // A pick goal of -1 has no number to reach, so gems of that kind stay objectives throughout; a
    // goal of 10 makes them objectives while 9 or fewer are picked.
    if (goals->pick != 0 &&
        (goals->pick == -1 || goals->pick > static_cast<std::int64_t>(game.pickedByType.countOf(gem))))
        return true;
    return goals->drop != 0 && goals->drop > static_cast<std::int64_t>(game.droppedByType.countOf(gem));
}

// ---- Goals -------------------------------------------------------------------------------------

bool Game::areAllIceRemoved() const { return iceTotal >= data().ice(); }

// A goal of -1 asks for the board to be free of the kind, whatever was picked: it is open while
// one such gem is left and met when the kind has no number yet. Other goals compare the picked
// count.
bool Game::areAllPicksComplete() const {
    if (!data().picks.isObject()) return true;
    std::size_t at = 0;
    for (const auto& [kind, v] : data().picks.asObject()) {
        const auto n = count(v);
        const auto number = goalKind(_pickKinds, at++, kind);
        if (n == -1 ? number && grid->nbKind(*number) != 0 : counted(pickedByType, number, kind) < n) return false;
    }
    return true;
}

bool Game::areAllDropsComplete() const {
    if (!data().drops.isObject()) return true;
    std::size_t at = 0;
    for (const auto& [kind, v] : data().drops.asObject())
        if (counted(droppedByType, goalKind(_dropKinds, at++, kind), kind) < count(v)) return false;
    return true;
}

bool Game::areAllFlamesExtinguished() const { return flamesTotal >= data().flames; }

bool Game::areAllBubblesPopped() const { return bubblesTotal >= data().bubbles; }

bool Game::goalsReached() const {
    return areAllIceRemoved() && areAllPicksComplete() && areAllDropsComplete() && areAllFlamesExtinguished() &&
           areAllBubblesPopped();
}

bool Game::levelComplete() const {
    // A score level is played to its limit: its moves, or its time when it has one.
    if (level->isScoreObjective())
        return goalsReached() && (areMovesOver() || isTimeOver()) &&
               score() >= static_cast<std::int64_t>(level->minScore());
    return goalsReached();
}

// ---- Remaining counts --------------------------------------------------------------------------

namespace {

// Held at 0 when the goal is met or passed, since casting a negative difference would give a huge
// number: 5 wanted and 7 had give 0.
std::uint32_t above(std::int64_t want, std::int64_t have) {
    return want > have ? static_cast<std::uint32_t>(want - have) : 0;
}

}  // namespace

std::uint32_t Game::iceRemaining() const { return above(data().ice(), iceTotal); }

// Sums kind by kind, so a surplus of one does not make up for another: goals of 10 and 10 with 14
// and 6 picked leave 4. A goal of -1 adds nothing.
std::uint32_t Game::picksRemaining() const {
    std::uint32_t sum = 0;
    if (data().picks.isObject())
        for (const auto& [kind, v] : data().picks.asObject()) sum += above(count(v), counted(pickedByType, kind));
    return sum;
}

std::uint32_t Game::dropsRemaining() const {
    std::uint32_t sum = 0;
    if (data().drops.isObject())
        for (const auto& [kind, v] : data().drops.asObject()) sum += above(count(v), counted(droppedByType, kind));
    return sum;
}

std::uint32_t Game::flamesRemaining() const { return above(data().flames, flamesTotal); }

std::uint32_t Game::bubblesRemaining() const { return above(data().bubbles, bubblesTotal); }

std::uint32_t Game::scoreRemaining() const { return above(level->minScore(), score()); }

std::uint32_t Game::remainingObjectives() const {
    const std::string_view type = level->objectiveType();
    if (type == Level::TYPE_CELLS) return iceRemaining();
    if (type == Level::TYPE_PICK) return picksRemaining();
    if (type == Level::TYPE_DROP) return dropsRemaining();
    if (type == Level::TYPE_FLAMES) return flamesRemaining();
    if (type == Level::TYPE_BUBBLES) return bubblesRemaining();
    if (type == Level::TYPE_SCORE) return scoreRemaining();
    if (type == Level::TYPE_MIXED)
        return iceRemaining() + picksRemaining() + dropsRemaining() + flamesRemaining() + bubblesRemaining();
    return 0;
}

// ---- Score -------------------------------------------------------------------------------------

std::shared_ptr<Multiplier> Game::addMultiplier(double multiplier, double time, double moves) {
    auto m = std::make_shared<Multiplier>(multiplier, time, moves);
    multipliers.push_back(m);
    return m;
}

// The warning is given only while the current score is still below the cap, so later gains at the
// cap do not repeat it.
void Game::setScoreInFull(double value) {
    if (value > SCORE_MAX) {
        if (score() < SCORE_MAX) log()->warn("setScore: score held at", SCORE_MAX, "instead of", value);
        value = SCORE_MAX;
    }
    if (_scoreHolds != 0)
        _heldScore = lib::SecureValue::toInteger(value);
    else
        _score.setInteger(value);
}

// Nested holds are counted; only the first one reads the secured score, keeping it twice: as the
// working value and as the start to compare with.
Game::ScoreHold::ScoreHold(Game& game) : _game(&game) {
    if (game._scoreHolds++ == 0) game._heldScore = game._heldFrom = game._score.integer();
}

// Clearing _game makes a second call do nothing, so the count stays right. With two nested holds
// the inner end takes the count from 2 to 1 and returns; the outer one reaches 0 and writes the
// score back, unless it equals the value at the start. A hold must not outlive its game.
void Game::ScoreHold::end() {
    if (!_game) return;
    Game& game = *_game;
    _game = nullptr;
    if (--game._scoreHolds != 0) return;
    if (game._heldScore != game._heldFrom) game._score.setInteger(game._heldScore);
    game._heldScore = game._heldFrom = 0;
}

// Stops at the first threshold not reached, so the list has to ascend: with 1000, 2000 and 3000 a
// score of 2500 gives 2. Entries after the third are ignored.
std::uint32_t Game::stars() const {
    const auto& scores = data().scores;
    std::uint32_t n = 0;
    while (n < 3 && n < scores.size() && score() >= static_cast<std::int64_t>(scores[n])) ++n;
    return n;
}

// ---- Statistics --------------------------------------------------------------------------------

void Game::saveLastMoveStats() {
    // The first call wins: later calls leave the stats as they are, so the score and counts saved
    // here are those of that moment even when play goes on.
    if (_lastMoveStatsSaved) return;
    _lastMoveStatsSaved = true;
    const LevelData& d = data();
    stats.set("id", level->id);
    stats.set("success", levelComplete() ? 1 : 0);
    stats.set("failureReason", failureReason ? rt::Value(*failureReason) : rt::Value::null());
    stats.set("moves", movesPlayed);
    stats.set("moves_added", movesAdded);
    stats.set("moves_remaining", static_cast<std::int64_t>(d.moves) - static_cast<std::int64_t>(movesPlayed));
    stats.set("time", timePassed);
    stats.set("time_added", timeAdded);
    stats.set("score_net", score());
    if (d.picks.isObject())
        for (const auto& [kind, v] : d.picks.asObject())
            stats.set("picks_" + kind, count(v) - counted(pickedByType, kind));
    if (d.drops.isObject())
        for (const auto& [kind, v] : d.drops.asObject())
            stats.set("drops_" + kind, count(v) - counted(droppedByType, kind));
    stats.set("flames", static_cast<std::int64_t>(d.flames) - flamesTotal);
    stats.set("bubbles", static_cast<std::int64_t>(d.bubbles) - bubblesTotal);
    for (std::int32_t y = 0; y <= LAST; ++y)
        for (std::int32_t x = 0; x <= LAST; ++x)
            if (auto g = grid->getGem(x, y); g && isLockedGem(*g)) stats.set("gem_" + at(x, y), g->lives);
    for (std::int32_t y = 0; y <= LAST; ++y)
        for (std::int32_t x = 0; x <= LAST; ++x)
            if (auto c = grid->getCell(x, y); c && c->ice > 0) stats.set("ice_" + at(x, y), c->ice);
}

void Game::saveFinalStats() { stats.set("score_bonus", score()); }

// ---- Booster suggestions -----------------------------------------------------------------------

std::optional<std::array<std::int32_t, 3>> Game::suggestTriple(std::string_view booster) const {
    rt::Value triple = config.get("boosterSuggestObjectives").get(booster);
    if (!triple.isArray() || triple.size() < 3) return std::nullopt;
    std::array<std::int32_t, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = static_cast<std::int32_t>(count(triple[i]));
    return out;
}

namespace {

// lo < n <= hi
bool within(std::int64_t n, std::int64_t lo, std::int64_t hi) { return n > lo && n <= hi; }

}  // namespace

// The triple is read as moves, upper and lower bound. With 5, 10 and 2 the answer is yes at 5
// moves left or fewer when one of the four counts lies in 3 to 10; the lower bound itself is
// excluded.
bool Game::shouldHighlightFork() const {
    auto t = suggestTriple(V::BOOSTER_FORK);
    if (!t) return false;
    auto [m, hi, lo] = *t;
    if (movesLeft() > m) return false;
    for (std::uint32_t n : {bubblesRemaining(), picksRemaining(), iceRemaining(), flamesRemaining()})
        if (within(n, lo, hi)) return true;
    return false;
}

// Gives way to the fork and the sieve, so at most one of the three is highlighted. For picks the
// upper bound is doubled, in 64 bits so that a large setting cannot overflow: a bound of 6 accepts
// up to 12.
bool Game::shouldHighlightKnife() const {
    auto t = suggestTriple(V::BOOSTER_KNIFE);
    if (!t || shouldHighlightFork() || shouldHighlightSieve()) return false;
    auto [m, hi, lo] = *t;
    if (movesLeft() > m) return false;
    for (std::uint32_t n : {bubblesRemaining(), iceRemaining(), flamesRemaining()})
        if (within(n, lo, hi)) return true;
    return within(picksRemaining(), lo, 2 * static_cast<std::int64_t>(hi));
}

// Gives way to the fork only; testing the knife here as well would recurse, as that test asks this
// one.
bool Game::shouldHighlightSieve() const {
    auto t = suggestTriple(V::BOOSTER_SIEVE);
    if (!t || shouldHighlightFork()) return false;
    auto [m, a, b] = *t;
    if (movesLeft() > m || picksRemaining() == 0 || !data().picks.isObject()) return false;
    for (const auto& [kind, v] : data().picks.asObject()) {
        if (!isSieveableType(kind)) continue;
        // With a = 20 and b = 8, 10 left of a kind is enough only while at least 10 such gems are
        // on the board; from 20 left the board does not matter. One kind that qualifies settles
        // it.
        std::int64_t left = count(v) - counted(pickedByType, kind);
        if ((left >= b && grid->nbType(kind) >= left) || left >= a) return true;
    }
    return false;
}

// ---- Gem predicates ----------------------------------------------------------------------------

std::uint32_t Game::learnKind(const Gem& gem) const {
    // Works out a kind's traits from its text once and keeps them for all gems of the kind. The
    // type predicates must therefore depend on the text alone: an answer that changed during the
    // game would not be noticed here.
    const std::uint32_t kind = gem.kind();
    std::uint32_t* held = nullptr;
    if (kind < KINDS_HELD) {
        held = &_kindTraits[kind];
    } else {
        const std::uint32_t more = kind - KINDS_HELD;
        // Kinds beyond the fixed array go to a vector that grows on demand, new entries being 0.
        // The held pointer leads into it, so nothing may resize it before the word is stored; the
        // type predicates must not call traits().
        if (more >= _moreKindTraits.size()) _moreKindTraits.resize(more + 1, 0);
        held = &_moreKindTraits[more];
    }
    if (*held != 0) return *held;
    const std::string_view type = gem.type;
    const auto is = [](bool yes, KindTrait trait) { return yes ? static_cast<std::uint32_t>(trait) : 0u; };
    // KIND_KNOWN is set for every kind, so a learnt word is never 0 even without other traits; 0
    // means not learnt yet.
    const std::uint32_t traits =
        KIND_KNOWN | is(isChainableType(type), KIND_CHAINABLE) | is(isDroppableType(type), KIND_DROPPABLE) |
        is(isLockedType(type), KIND_LOCKED) | is(isUnshuffleableType(type), KIND_UNSHUFFLEABLE) |
        is(isTriggeredByNeighoursType(type), KIND_TRIGGERED_BY_NEIGHBOURS) | is(isBoxType(type), KIND_BOX) |
        is(type == V::GEM_TYPE_BOMB, KIND_BOMB) |
        is(type == V::GEM_TYPE_SOAP || type == V::GEM_TYPE_BUSH, KIND_NEVER_DEAD) |
        is(type == V::GEM_TYPE_BOX_99 || type == V::GEM_TYPE_SPREADER_LOCK, KIND_INVINCIBLE) |
        is(type == V::GEM_TYPE_PLATE, KIND_EFFECT_BLOCKER) | is(type == V::GEM_TYPE_SPREADER, KIND_SPREADER) |
        is(type == V::GEM_TYPE_SPREADER_LOCK, KIND_SPREADER_LOCK) | is(type == V::GEM_TYPE_ICE, KIND_ADDS_ICE) |
        is(!isBoxType(type) && type != V::GEM_TYPE_PLATE && type != V::GEM_TYPE_SPREADER, KIND_REMOVES_ICE);
    *held = traits;
    return traits;
}

bool Game::isBoxGem(const Gem& gem) const { return traits(gem) & KIND_BOX; }

bool Game::isBoxType(std::string_view type) {
    if (!type.starts_with("box_")) return false;
    for (auto box : {V::GEM_TYPE_BOX_1, V::GEM_TYPE_BOX_2, V::GEM_TYPE_BOX_3, V::GEM_TYPE_BOX_4, V::GEM_TYPE_BOX_5,
                     V::GEM_TYPE_BOX_99})
        if (type == box) return true;
    return false;
}

bool Game::isSpecialGem(const Gem& gem) const { return specialWith(gem, traits(gem)); }

GemRules::BoardMarks Game::boardMarks(const Gem& gem) const {
    const std::uint32_t t = traits(gem);
    return {lockedWith(gem, t), specialWith(gem, t)};
}

bool Game::isChainableGem(const Gem& gem) const { return traits(gem) & KIND_CHAINABLE; }

// Defined by exclusion: a type that is not listed, not a box and not droppable can be chained, so
// a new kind that must not be matched has to be added here.
bool Game::isChainableType(std::string_view type) const {
    for (auto kind : {V::GEM_TYPE_SPREADER, V::GEM_TYPE_SPREADER_LOCK, V::GEM_TYPE_BOMB, V::GEM_TYPE_PLATE,
                      V::GEM_TYPE_SOAP, V::GEM_TYPE_BUSH})
        if (type == kind) return false;
    return !isBoxType(type) && !isDroppableType(type);
}

bool Game::isDroppableType(std::string_view type) const {
    return type == V::GEM_TYPE_FLY || type == V::GEM_TYPE_SNAIL || type == V::GEM_TYPE_WORM;
}

bool Game::isLockedType(std::string_view type) const {
    for (auto kind : {V::GEM_TYPE_SPREADER_LOCK, V::GEM_TYPE_SPREADER, V::GEM_TYPE_SOAP, V::GEM_TYPE_BUSH})
        if (type == kind) return true;
    return isBoxType(type);
}

bool Game::isEffectBlockerGem(const Gem& gem) const { return traits(gem) & KIND_EFFECT_BLOCKER; }

bool Game::chainsWith(const Gem& a, const Gem& b) const { return a.kind() == b.kind() && isChainableGem(a); }

bool Game::isShuffleableGem(const Gem& gem) const {
    return !isSpecialGem(gem) && !isLockedGem(gem) && !isDroppableGem(gem) && !isFlamingGem(gem) &&
           !(traits(gem) & KIND_UNSHUFFLEABLE) && !isTickingGem(gem);
}

bool Game::isUnshuffleableType(std::string_view type) const { return type == V::GEM_TYPE_PLATE; }

// Asked of every gem in every match search, where nearly none has a swap partner: the partner's
// test is out of line.
bool Game::triggersWithCombo(const Gem& gem) const {
    if (gem.swapped.expired()) [[likely]]
        return false;
    return comboWithPartner(gem);
}

// Expects a live partner, as it is used without a null test; triggersWithCombo() sees to that. A
// swap triggers when a bomb meets a chainable gem or when both gems carry a power.
bool Game::comboWithPartner(const Gem& gem) const {
    auto partner = gem.swapped.lock();
    return ((traits(gem) & KIND_BOMB) && isChainableGem(*partner)) ||
           (gem.powerKind() != 0 && partner->powerKind() != 0);
}

bool Game::isTriggeredByNeighours(const Gem& gem) const { return traits(gem) & KIND_TRIGGERED_BY_NEIGHBOURS; }

bool Game::isTriggeredByNeighoursType(std::string_view type) const {
    return type == V::GEM_TYPE_SPREADER || isBoxType(type) || type == V::GEM_TYPE_PLATE ||
           type == V::GEM_TYPE_SOAP || type == V::GEM_TYPE_BUSH;
}

bool Game::isSpreaderGem(const Gem& gem) const { return traits(gem) & KIND_SPREADER; }

bool Game::isSpreaderLockGem(const Gem& gem) const { return traits(gem) & KIND_SPREADER_LOCK; }

bool Game::isEaseableType(std::string_view type) const { return type != V::GEM_TYPE_ICE; }

bool Game::isSieveableType(std::string_view type) const { return !isBoxType(type) && type != V::GEM_TYPE_PLATE; }

// ---- Special gems ------------------------------------------------------------------------------

void Game::applySpecialCombo(const GemPtr& target, const GemPtr& swapped) {
    if (target->power && swapped->power) {
        target->triggeredSpecial = true;
        swapped->triggeredSpecial = true;
        // By the powers' numbers (equal numbers are equal texts).
        const std::uint32_t tp = target->powerKind(), sp = swapped->powerKind();
        constexpr std::uint32_t zone = Gem::powerNumber(V::POWER_ZONE);
        if (isLinePower(tp) && isLinePower(sp)) {
            // The two lines end up crossing, whatever they were before: swapped sideways the
            // target takes the column and the partner the row, swapped up or down the reverse.
            bool sideways = target->gridX != swapped->gridX;
            target->setPower(std::string(sideways ? V::POWER_COL : V::POWER_ROW));
            swapped->setPower(std::string(sideways ? V::POWER_ROW : V::POWER_COL));
        } else if (tp == zone && sp == zone) {
            applySpecialComboDoubleZones(target, swapped);
            return;
        } else if ((isLinePower(tp) && sp == zone) || (tp == zone && isLinePower(sp))) {
            // The pair's strength moves to the target, which then strikes three parallel lines in
            // the direction of the line power; the partner loses its power so that it does not
            // strike as well.
            const std::uint32_t line = isLinePower(tp) ? tp : sp;
            target->setPower(
                std::string(line == Gem::powerNumber(V::POWER_COL) ? V::POWER_ZONE_COL : V::POWER_ZONE_ROW));
            swapped->setPower(std::nullopt);
        } else {
            return;
        }
        target->signalTypeChanged.dispatch();
        swapped->signalTypeChanged.dispatch();
    } else if (target->kind() == BOMB && swapped->kind() == BOMB) {
        for (const auto& g : grid->gems)
            if (!isDroppableGem(*g)) mark(*g, target);
    }
}

void Game::applySpecialComboDoubleZones(const GemPtr& target, const GemPtr& swapped) {
    target->setPower(std::string(V::POWER_ZONE_BIG));
    swapped->setPower(std::string(V::POWER_ZONE_BIG));
    target->signalTypeChanged.dispatch();
    swapped->signalTypeChanged.dispatch();
}

bool Game::partnerIsBomb(const Gem& gem) {
    if (gem.swapped.expired()) return false;
    auto partner = gem.swapped.lock();
    return partner && partner->kind() == BOMB;
}

// After a player's move the bomb forms at a swapped gem. In a cascade no gem was moved, so the
// place is fixed by position: in a run of five only the middle gem has two matched gems on both
// sides.
bool Game::rowBombRule(const Gem& gem, bool playerMove) {
    return gem.totalH() >= 5 &&
           (playerMove ? !gem.swapped.expired() : gem.triggeredE >= 2 && gem.triggeredW >= 2);
}

bool Game::colBombRule(const Gem& gem, bool playerMove) {
    return gem.totalV() >= 5 &&
           (playerMove ? !gem.swapped.expired() : gem.triggeredN >= 2 && gem.triggeredS >= 2);
}

// Needs two in each direction, whichever side they lie on, so L, T and plus shapes all pass.
bool Game::crossRule(const Gem& gem) { return gem.triggersH >= 2 && gem.triggersV >= 2; }

// Exactly four, as five belongs to the bomb. In a cascade, 1 to the east and 2 to the west picks
// one gem of the run, so it yields one power: in columns 2 to 5 it is the gem in column 4.
bool Game::rowPowerRule(const Gem& gem, bool playerMove) {
    return gem.totalH() == 4 &&
           (playerMove ? !gem.swapped.expired() : gem.triggeredE == 1 && gem.triggeredW == 2);
}

// Down a column the cascade picks the second gem from the top: in rows 2 to 5 it is row 3, with
// one gem north and two south.
bool Game::colPowerRule(const Gem& gem, bool playerMove) {
    return gem.totalV() == 4 &&
           (playerMove ? !gem.swapped.expired() : gem.triggeredN == 1 && gem.triggeredS == 2);
}

// A gem already merged into another special cannot become one itself. Death is tested too, so the
// matched gems have to be marked dead before this is asked.
bool Game::canRespawn(const Gem& gem) const {
    return isDeadGem(gem) && gem.transformedWith.expired() && !(traits(gem) & KIND_BOMB) && !partnerIsBomb(gem);
}

// The rules of the counts first: they rule out most gems for less (all the tests are pure).
bool Game::canRespawnGemAsBomb(const Gem& gem, bool playerMove) const {
    return (rowBombRule(gem, playerMove) || colBombRule(gem, playerMove)) && canRespawn(gem);
}

bool Game::canRespawnGemAsPower(const Gem& gem, bool playerMove) const {
    return (rowPowerRule(gem, playerMove) || colPowerRule(gem, playerMove) || crossRule(gem)) && canRespawn(gem);
}

// Tests the rules again to choose the new type or power and how far the merge reaches, so it needs
// the same playerMove as the check that allowed it, and bombs set only for the bomb rules. When no
// rule holds the gem comes back plain, with nothing merged. A row of four gives a column power and
// a column of four a row power, so the strike runs across the match.
void Game::respawnGem(const GemPtr& gem, bool playerMove, bool bombs) {
    const std::string kind = gem->type;
    const std::int32_t x = gem->gridX, y = gem->gridY;
    std::string type = kind;
    std::optional<std::string> power;
    std::uint32_t reach[4] = {0, 0, 0, 0};  // north, south, west, east
    std::uint32_t limit = 0;
    if (bombs) {
        if (rowBombRule(*gem, playerMove)) {
            type = V::GEM_TYPE_BOMB;
            reach[2] = reach[3] = 2;
            limit = 4;
        } else if (colBombRule(*gem, playerMove)) {
            type = V::GEM_TYPE_BOMB;
            reach[0] = reach[1] = 2;
            limit = 4;
        }
    } else if (crossRule(*gem)) {
        power = std::string(V::POWER_ZONE);
        reach[0] = reach[1] = reach[2] = reach[3] = 2;
        limit = 4;
    } else if (rowPowerRule(*gem, playerMove)) {
        power = std::string(V::POWER_COL);
        reach[2] = gem->triggeredW;
        reach[3] = gem->triggeredE;
        limit = 3;
    } else if (colPowerRule(*gem, playerMove)) {
        power = std::string(V::POWER_ROW);
        reach[0] = gem->triggeredN;
        reach[1] = gem->triggeredS;
        limit = 3;
    }

    // Only matched (dead) gems slide into the new special: a live gem of the kind a step beyond the
    // end of the line stays on the board.
    static constexpr std::int32_t DX[4] = {0, 0, -1, 1}, DY[4] = {-1, 1, 0, 0};
    std::uint32_t merged = 0;
    for (int dir = 0; dir < 4 && merged < limit; ++dir)
        for (std::uint32_t d = 1; d <= reach[dir] && merged < limit; ++d) {
            auto id = static_cast<std::int32_t>(d);
            auto other = grid->getGem(x + DX[dir] * id, y + DY[dir] * id);
            if (!other || other == gem || other->type != kind || !isDeadGem(*other)) continue;
            // This link also makes canRespawn() refuse the other gem, so it cannot start a special
            // of its own.
            other->transformedWith = gem;
            ++merged;
        }

    putBack(gem, x, y, type, power);
}

void Game::putBack(const GemPtr& gem, std::int32_t x, std::int32_t y, std::string type,
                   std::optional<std::string> power) {
    // Comes first, so that the place, type, power and life set below are the ones that last.
    gem->reset();
    grid->place(gem, x, y);
    gem->gridOriginalX = x;
    gem->gridOriginalY = y;
    gem->setType(std::move(type));
    gem->setPower(std::move(power));
    gem->lives = 1;
}

// A box changes only while it is alive, so one without lives left dies instead; a wrapped gem
// needs only the trigger. A waiting transformPower is enough by itself.
bool Game::canTransformGem(const Gem& gem, bool) const {
    return (!isDeadGem(gem) && gem.triggered() && isBoxGem(gem) && !isInvincibleGem(gem)) ||
           (gem.triggered() && isWrappedGem(gem)) || gem.transformPower.has_value();
}

// The order of the tests is a priority: a gem with a waiting power takes it and keeps its
// wrappers. A box's type is made from its lives, which have to be lowered before the call: 2 lives
// left give box_2.
Game::GemPtr Game::tranformGem(const GemPtr& gem, bool) {
    if (gem->transformPower)
        gem->setPower(gem->transformPower);
    else if (isBoxGem(*gem))
        gem->setType("box_" + std::to_string(gem->lives));
    else if (isWrappedGem(*gem))
        --gem->wrappers;
    return gem;
}

// ---- Effects and points ------------------------------------------------------------------------

void Game::strikeLine(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, const GemPtr& origin) {
    for (std::int32_t sign : {1, -1})
        for (std::int32_t cx = x, cy = y; Grid::inBounds(cx, cy); cx += sign * dx, cy += sign * dy) {
            Gem* const g = grid->gemAt(cx, cy);
            if (!g) continue;
            // Marking comes before the break: a blocker can be hit itself and shields what lies
            // behind it. On the start cell, which both walks visit, it ends both.
            if (!g->effectProcessed && !isDroppableGem(*g)) mark(*g, origin);
            if (isEffectBlockerGem(*g)) break;
        }
}

void Game::hitSideNeighbours(const Gem& gem) {
    // A gem of a kind that neighbours trigger does not pass the hit on; otherwise adjacent boxes
    // could set each other off.
    if (!gem.triggeredByLineUp()) return;
    // isTriggeredByNeighours, with the kinds' traits read inline (a kind not learnt yet is learnt
    // as traits() learns it).
    const auto byNeighbours = [this](const Gem& n) __attribute__((always_inline)) {
        const std::uint32_t kind = n.kind();
        const std::uint32_t t = kind < KINDS_HELD ? _kindTraits[kind] : 0;
        return ((t != 0 ? t : learnKind(n)) & KIND_TRIGGERED_BY_NEIGHBOURS) != 0;
    };
    if (byNeighbours(gem)) return;
    // A place off the board holds a gem only while the grid counts one there; without, the search
    // of its list is skipped (a debug build checks that it would find nothing).
    const Grid& g = *grid;
    const bool offBoard = g.offBoard() != 0;
    const auto hit = [&](std::int32_t x, std::int32_t y) {
        if (!offBoard && !Grid::inBounds(x, y)) {
            assert(!g.gemAt(x, y));
            return;
        }
        if (Gem* n = g.gemAt(x, y); n && !n->effectProcessed && byNeighbours(*n)) markSpecial(*n);
    };
    const std::int32_t x = gem.gridX, y = gem.gridY;
    hit(x - 1, y);  // W, N, S, E
    hit(x, y - 1);
    hit(x, y + 1);
    hit(x + 1, y);
}

// The swap partner decides the kind to clear; a bomb set off without one takes a random normal
// gem. The result is null when none is found, and the bomb then clears nothing.
Game::GemPtr Game::bombTarget(const Gem& bomb) {
    GemPtr target = bomb.swapped.lock();
    return target ? target : getRandomNormalGem();
}

void Game::applyGemEffect(const GemPtr& gem) {
    // Set before anything is struck, so that the lines starting at this gem pass it over instead
    // of marking it again.
    gem->effectProcessed = true;
    const std::int32_t x = gem->gridX, y = gem->gridY;
    // The effect by the power's number; a text outside the powers (POWER_OTHER) has none.
    const std::uint32_t power = gem->powerKind();
    if (power == 0 && gem->kind() == BOMB) {
        if (GemPtr target = bombTarget(*gem)) {
            const std::uint32_t kind = target->kind();
            const std::optional<std::string> given = target->power;
            for (const auto& g : grid->gems) {
                if (g->kind() != kind) continue;
                if (given) {
                    // A line power is spread with a direction drawn for each gem, one seeded draw
                    // apiece; another power is copied as it is.
                    if (isLine(*given))
                        g->setPower(std::string(pseudoRandom->pseudoRandomInt(0, 1) == 0 ? V::POWER_COL : V::POWER_ROW));
                    else
                        g->setPower(given);
                    g->signalTypeTransformed.dispatch(nullptr);
                }
                mark(*g, gem);
            }
        }
    } else if (power == Gem::powerNumber(V::POWER_COL) || power == Gem::powerNumber(V::POWER_ROW)) {
        applyKnifeEffect(x, y, power == Gem::powerNumber(V::POWER_COL) ? V::POWER_COL : V::POWER_ROW, gem);
    } else if (power == Gem::powerNumber(V::POWER_ZONE) || power == Gem::powerNumber(V::POWER_ZONE_BIG)) {
        for (const auto& g : grid->getNeighoursAll(*gem, power == Gem::powerNumber(V::POWER_ZONE) ? 1 : 2))
            if (!g->effectProcessed && !isDroppableGem(*g)) mark(*g, gem);
    } else if (power == Gem::powerNumber(V::POWER_ZONE_COL) || power == Gem::powerNumber(V::POWER_ZONE_ROW)) {
        bool col = power == Gem::powerNumber(V::POWER_ZONE_COL);
        // Three parallel lines, the middle one through the gem. Those off the board are left out,
        // so a gem in column 0 strikes columns 0 and 1. Each line has its own walk, so a blocker
        // stops only the line it lies on.
        for (std::int32_t d = -1; d <= 1; ++d) {
            std::int32_t sx = col ? x + d : x, sy = col ? y : y + d;
            if (Grid::inBounds(sx, sy)) applyKnifeEffect(sx, sy, col ? V::POWER_COL : V::POWER_ROW, gem);
        }
    }
    // Runs for gems without a power too, which is how a plain match reaches the boxes next to it.
    hitSideNeighbours(*gem);
}

void Game::applyKnifeEffect(std::int32_t x, std::int32_t y, std::string_view power, const GemPtr& origin) {
    bool col = power == V::POWER_COL;
    strikeLine(x, y, col ? 0 : 1, col ? 1 : 0, origin);
}

double Game::getGemPoints(const Gem& gem) const {
    double base = 20;
    // By the power's number; a text outside the powers (POWER_OTHER) keeps the base.
    if (const std::uint32_t p = gem.powerKind(); p != 0) {
        if (p == Gem::powerNumber(V::POWER_ZONE))
            base = 200;
        else if (p == Gem::powerNumber(V::POWER_ZONE_BIG))
            base = 300;
        else if (isLinePower(p))
            base = 100;
        else if (p == Gem::powerNumber(V::POWER_ZONE_COL) || p == Gem::powerNumber(V::POWER_ZONE_ROW))
            base = 400;
    } else if (gem.kind() == BOMB) {
        base = partnerIsBomb(gem) ? 2000 : 500;
    }
    // Multipliers stack by multiplication: a line power under two multipliers of 2 gives 100 * 2 *
    // 2 = 400.
    for (const auto& m : multipliers) base *= m->multiplier;
    return base;
}

// ---- Generation --------------------------------------------------------------------------------

void Game::generateNextGem(const GemPtr& gem, const std::shared_ptr<GridCell>& cell) {
    const LevelData& d = data();
    const std::uint32_t generator = cell ? cell->generator : GridCell::GENERATOR_NONE;
    const bool objectives = generator == GridCell::GENERATOR_ALL || generator == GridCell::GENERATOR_OBJECTIVES_ONLY;
    auto plain = [&](std::string type) {
        gem->setType(std::move(type));
        gem->setPower(std::nullopt);
        gem->lives = 1;
    };

    // The level's scripted gems come first, in order and without a random draw; once the list is
    // used up the rules below take over.
    if (gemsGenerated < d.gemsGenerated.size()) {
        plain(d.gemsGenerated[gemsGenerated]);
    } else {
        // A kind of the drops or the plate kind; held as a view, so that a drawn gem builds no text.
        std::optional<std::string_view> chosen;
        if (objectives && d.drops.isObject() && d.drops.size() > 0 && pickedTotal > 0 && !areAllDropsComplete()) {
            // Measured in generated gems: with the last drop at 10 and a minimum of 5, the next
            // may come at 15.
            bool spaced = static_cast<std::int64_t>(gemsGenerated) - _lastDropGenerated >= d.dropsMinGems;
            std::size_t at = 0;
            for (const auto& [kind, v] : d.drops.asObject()) {
                // By the kind's number; a text no gem had yet is on the board nowhere.
                const auto number = goalKind(_dropKinds, at++, kind);
                std::int64_t onBoard = number ? grid->nbKind(*number) : 0;
                // Gems on the board count as well as dropped ones, so no more are made than the
                // goal needs: with 3 wanted, 1 dropped and 2 on the board none follows. The first
                // kind in the level's order that passes is taken.
                if (counted(droppedByType, number, kind) + onBoard < count(v) && spaced && onBoard < d.dropsSameGems) {
                    chosen = kind;
                    _lastDropGenerated = gemsGenerated;
                    break;
                }
            }
        }
        // A plate generator skips the draw, and so does a rate of 0. Drawing in those cases would
        // shift the seeded sequence and change the gems that follow.
        if (generator == GridCell::GENERATOR_PLATES_ONLY ||
            (d.gemsPlates > 0 && pseudoRandom->pseudoRandomNumber() < d.gemsPlates))
            chosen = V::GEM_TYPE_PLATE;
        if (chosen) {
            plain(std::string(*chosen));
        } else {
            // Without kinds to draw, the gem is of none.
            if (d.gemsAvailable.empty()) gem->setType(V::GEM_TYPE_ANY, Gem::fixedKind(V::GEM_TYPE_ANY));
            drawType(*gem);
            gem->setPower(std::nullopt);
            gem->lives = 1;
            if (objectives && d.flamesRate > 0 && pseudoRandom->pseudoRandomNumber() < d.flamesRate) gem->flames = 1;
        }
    }
    // Raised for scripted and drawn gems alike, as it is both the index into the script and the
    // measure for the spacing of drops.
    ++gemsGenerated;
}

Game::GemPtr Game::generateRandomGemType(const GemPtr& gem) {
    drawType(*gem);
    return gem;
}

// One seeded draw over n - 1 + easeDifficulty: each kind has weight 1, the eased one its difficulty.
void Game::drawType(Gem& gem) {
    const auto& kinds = data().gemsAvailable;
    if (kinds.empty()) return;
    const auto n = static_cast<std::uint32_t>(kinds.size());
    // With 5 kinds and difficulty 0.5 the range is 4.5, so the eased kind has 0.5 of 4.5, one
    // chance in 9, and the others 1 of 4.5 each.
    double r = pseudoRandom->pseudoRandomNumber(0, n - 1 + easeDifficulty);
    auto i = static_cast<std::uint32_t>(std::max(0.0, r));
    // The last slot belongs to the eased kind and the others close the gap it leaves. With 5 kinds
    // and easeIndex 2, slots 0 and 1 stay, 2 and 3 become 3 and 4, and 4 becomes 2.
    std::uint32_t pos = i >= n - 1 ? easeIndex : (i >= easeIndex ? i + 1 : i);
    const std::uint32_t at = std::min(pos, n - 1);
    const std::string& type = kinds[at];
    if (_availableKinds.size() != kinds.size()) _availableKinds.resize(kinds.size());
    AvailableKind& known = _availableKinds[at];
    // The number is kept by position and renewed when the text there has changed, so a repeated
    // draw of a kind needs no lookup.
    if (!known.kind || known.type != type) known = {type, Gem::kindOf(type)};
    gem.setType(type, *known.kind);
}

// ---- Random targets ----------------------------------------------------------------------------

template <class Accept>
Game::GemPtr Game::probe(Accept accept) {
    GemPtr found;
    // Each try takes two seeded draws, column then row, and the search ends at the first hit, so
    // the number of draws depends on the board. A suitable gem may still be missed: null means
    // none was met in PROBES tries, and callers have to expect it.
    for (int i = 0; i < PROBES && !found; ++i) {
        std::int32_t x = pseudoRandom->pseudoRandomInt(0, LAST);
        std::int32_t y = pseudoRandom->pseudoRandomInt(0, LAST);
        auto g = grid->getGem(x, y);
        if (g && accept(x, y, *g)) found = std::move(g);
    }
    return found;
}

Game::GemPtr Game::getRandomNormalGem() {
    return probe([](std::int32_t, std::int32_t, const Gem& g) { return g.isNormal(); });
}

Game::GemPtr Game::getRandomEndGamePowerGem() {
    return probe([](std::int32_t, std::int32_t, const Gem& g) { return g.isEndGameEmpowerable(); });
}

// The level's layout decides as well: the cell must be laid out with GEM_TYPE_ANY, whatever gem
// stands on it now, so cells given a definite kind are left out.
Game::GemPtr Game::getRandomNormalGemInPlaceholderPosition() {
    return probe([this](std::int32_t x, std::int32_t y, const Gem& g) {
        auto placed = data().getGem(x, y);
        return placed && placed->type == V::GEM_TYPE_ANY && g.isNormal();
    });
}

// By the type's number: a text that no gem had yet is none's. A gem linked to this game is asked
// of it directly, its link tested last (a gone game makes no gem normal).
Game::GemPtr Game::getRandomNormalGemOfType(std::string_view type) {
    const auto kind = Gem::knownKind(type);
    if (!kind) return nullptr;
    const auto normal = [this, is = Classifier(*this)](const Gem& g) {
        if (!g.linkedTo(this)) return g.isNormal();
        const std::uint32_t t = traits(g);
        return !specialWith(g, t) && (t & KIND_CHAINABLE) && !lockedWith(g, t) && !isFlamingGem(g) &&
               !isFloatingGem(g) && !isTickingGem(g) && is.ruled(g);
    };
    // The places in the list: the predicates change no list.
    const Grid::GemList& gems = grid->gems;
    // A member, so its memory is reused between calls; the places in it hold only for this call.
    _randomChoices.clear();
    for (std::size_t at = 0; at < gems.size(); ++at) {
        const Gem& g = *gems[at];
        if (g.kind() == *kind && !isDeadGem(g) && !g.triggered() && normal(g)) _randomChoices.push_back(at);
    }
    if (_randomChoices.empty()) return nullptr;
    // Unlike the probes, the loop above looks at every gem, so one is found whenever there is one.
    // The draw does not use pseudoRandom and leaves the seeded sequence alone.
    auto i = lib::MathUtils::randomInt(0, static_cast<std::int32_t>(_randomChoices.size()) - 1);
    return gems[_randomChoices[static_cast<std::size_t>(i)]];
}

}  // namespace tesselgrove
