// Boosters in play and the end bonus of a won level.
#include <algorithm>
#include <cmath>

#include "lib/log/Log.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Booster.h"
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
// Highest index on either axis. The same bound is used for x and y, so the band code relies on the
// grid being as high as it is wide.
constexpr std::int32_t LAST = Grid::CELLS - 1;

// The cells of the knife's band from (x, y): down and to the left, each with its left and right
// neighbours.
template <class Visit>
void forEachBandCell(std::int32_t x, std::int32_t y, Visit visit) {
    // Each step moves one row down, so no cell is visited twice and ratings count a cell once. The
    // side checks keep x within 0..LAST: from (0, 0) only (0, 0) and (1, 0) are visited. Visitors
    // still have to test whether a cell exists there.
    for (; x >= 0 && y <= LAST; --x, ++y) {
        visit(x, y);
        if (x > 0) visit(x - 1, y);
        if (x < LAST) visit(x + 1, y);
    }
}

// Drops the fraction toward zero, so 2.9 gives 2. Anything that is not a finite number gives 0,
// because casting NaN or infinity to an integer is undefined.
std::int64_t whole(const rt::Value& v) {
    return v.isNumber() && std::isfinite(v.asNumber()) ? static_cast<std::int64_t>(v.asNumber()) : 0;
}

// A type missing from the table gets a time of 0.0 instead of failing.
double dieTime(const TimeSet::DieTimes& table, std::string_view type) {
    auto it = table.find(type);
    return it == table.end() ? 0.0 : it->second;
}

}  // namespace

// ---- Using a booster -------------------------------------------------------------------------------

rt::Value CGridRunner::useBooster(const std::shared_ptr<Booster>& booster, const rt::Value& data) {
    log()->info("useBooster:", booster->type ? rt::Value(*booster->type) : rt::Value::null(),
                booster->available(), booster->selected, booster->quantity());
    // Must be read before beginResolution() below, so that it tells whether the booster came into
    // a resolution already under way.
    _boosterInResolution = _resolving;
    // A booster marks gems itself: what the last kill pass noted is not taken as known after it.
    _bitsValid = false;
    const std::string type = booster->type.value_or("");
    // The pre-level boosters only change the board before play.
    if (type == Booster::TYPE_BOMB) return useBooster_bomb(data, booster);
    if (type == Booster::TYPE_DUO) return useBooster_duo(data, booster);
    // Bomb and duo have returned by now, so they never open a resolution. Each booster from here
    // on has to schedule its own way out of it, through handBackAfter() or a delayed
    // killTriggeredGems().
    if (!_resolving) beginResolution();
    if (type == Booster::TYPE_MOVES) return useBooster_moves(data, booster);
    if (type == Booster::TYPE_DEFUSE) return useBooster_defuse(data, booster);
    if (type == Booster::TYPE_FORK) return useBooster_fork(data, booster);
    if (type == Booster::TYPE_KNIFE) return useBooster_knife(data, booster);
    if (type == Booster::TYPE_SIEVE) return useBooster_sieve(data, booster);
    log()->error("useBooster: unknown type", type);
    // The resolution is already open at this point, so an unknown type must still hand back.
    // Nothing is consumed.
    handBackAfter(0);
    return data;
}

// Shared bookkeeping of the boosters, called once the effect is applied or its gems are marked.
// The quantity never drops below zero here, yet a use at quantity 0 still counts in the statistics
// and is still reported as an action.
void CGridRunner::consumeBooster(const std::shared_ptr<Booster>& booster) {
    if (booster->quantity() > 0) booster->setQuantity(booster->quantity() - 1);
    // Asked after the quantity was lowered, so using up the last one also deselects the booster.
    // The signal follows, and its listeners see both changes.
    if (!booster->available() && booster->selected) booster->selected = false;
    booster->signalQuantityChanged.dispatch();
    const std::string type = booster->type.value_or("");
    const std::string key = "booster_" + type;
    _game->stats.set(key, _game->stats.get(key).numberOr(0) + 1);
    // The action joins type and level id: a type "x" used in level 12 gives "bx-12".
    const std::string action = "b" + type + "-" + std::to_string(_game->level->id);
    if (addAction)
        addAction(action);
    else
        log()->info("addAction:", action);
}

rt::Value CGridRunner::useBooster_moves(const rt::Value& data, const std::shared_ptr<Booster>& booster) {
    host()->addMoves(BOOSTER_MOVES_ADDED);
    _game->signalMovesChanged.dispatch(_game->movesLeft());
    consumeBooster(booster);
    handBackAfter(_game->timeSet->transitionSlow);
    return data;
}

// Prolongs every ticking gem on the grid. The booster is consumed even when no gem is ticking.
rt::Value CGridRunner::useBooster_defuse(const rt::Value& data, const std::shared_ptr<Booster>& booster) {
    for (const auto& gem : _grid->gems) {
        if (!gem->isTicking()) continue;
        gem->lives += BOOSTER_DEFUSE_LIVES;
        gem->signalLivesChanged.dispatch();
    }
    consumeBooster(booster);
    handBackAfter(_game->timeSet->transitionSlow);
    return data;
}

rt::Value CGridRunner::useBooster_bomb(const rt::Value& data, const std::shared_ptr<Booster>& booster) {
    GemPtr gem = _game->getRandomNormalGemInPlaceholderPosition();
    if (!gem) {
        log()->info("useBooster_bomb: no normal gem on a placeholder");
        return data;
    }
    // The grid keeps counts by type, which getSieveType() reads through nbType(). The old type has
    // to be taken out before setType() and the new one added after it, or the counts no longer
    // match the gems.
    _grid->removeType(gem->type);
    gem->setType(std::string(V::GEM_TYPE_BOMB));
    gem->setPower(std::nullopt);
    _grid->addType(gem->type);
    gem->signalTypeChanged.dispatch();
    consumeBooster(booster);
    return data;
}

rt::Value CGridRunner::useBooster_duo(const rt::Value& data, const std::shared_ptr<Booster>& booster) {
    GemPtr first, second;
    // A board with a single candidate would draw the same gem for ever.
    for (std::uint32_t draws = 0; draws < DUO_DRAWS_MAX; ++draws) {
        first = _game->getRandomNormalGemInPlaceholderPosition();
        second = _game->getRandomNormalGemInPlaceholderPosition();
        // Stops at two different gems, or as soon as a draw finds none, since there is then
        // nothing to pair.
        if (!first || !second || first != second) break;
    }
    // Also catches the loop running out with the same gem drawn twice. The booster is kept in that
    // case.
    if (!first || !second || first == second) {
        log()->info("useBooster_duo: no two normal gems on placeholders");
        return data;
    }
    first->setPower(std::string(V::POWER_ZONE));
    second->setPower(std::string(_game->pseudoRandom->pseudoRandom() < 0.5 ? V::POWER_COL : V::POWER_ROW));
    first->signalTypeChanged.dispatch();
    second->signalTypeChanged.dispatch();
    consumeBooster(booster);
    return data;
}

rt::Value CGridRunner::useBooster_fork(const rt::Value& data, const std::shared_ptr<Booster>& booster) {
    auto gem = data.isObject() ? data.get("gem").as<Gem>() : nullptr;
    // Only marks the gem; the kill comes after the delay. Without a gem in data, or with a
    // droppable one, nothing is marked, but the booster is consumed and the kill pass still runs.
    if (gem && !gem->isDroppable()) gem->triggeredSpecial = true;
    consumeBooster(booster);
    delay(_game->timeSet->gameBoosterFork, [this] { killTriggeredGems(); });
    return data;
}

// Rates the band of every falling diagonal and returns the start of the best one. A later band
// must score strictly more to win, so ties keep the earlier start, and a board where all bands
// rate 0 gives (0, 0).
std::array<std::int32_t, 2> CGridRunner::getKnifeBand() {
    std::array<std::int32_t, 2> best{0, 0};
    std::uint32_t bestRating = 0;
    auto rate = [&](std::int32_t x0, std::int32_t y0) {
        std::uint32_t rating = 0;
        forEachBandCell(x0, y0, [&](std::int32_t x, std::int32_t y) {
            if (cellAt(x, y)) rating += getGemRemovalScore(_grid->getGem(x, y), *_game);
        });
        if (rating > bestRating) {
            bestRating = rating;
            best = {x0, y0};
        }
    };
    // Every diagonal that runs down and left begins in the top row or the right column. The corner
    // (LAST, 0) is rated twice, which changes nothing because an equal rating does not replace the
    // best.
    for (std::int32_t x = 0; x <= LAST; ++x) rate(x, 0);
    for (std::int32_t y = 0; y <= LAST; ++y) rate(LAST, y);
    return best;
}

rt::Value CGridRunner::useBooster_knife(const rt::Value&, const std::shared_ptr<Booster>& booster) {
    const auto [x0, y0] = getKnifeBand();
    forEachBandCell(x0, y0, [this](std::int32_t x, std::int32_t y) {
        if (!cellAt(x, y)) return;
        if (auto gem = _grid->getGem(x, y); gem && !gem->isDroppable()) gem->triggeredSpecial = true;
    });
    consumeBooster(booster);
    delay(_game->timeSet->gameBoosterFork, [this] { killTriggeredGems(); });
    // Returns the start of the band instead of the data passed in, so the caller learns where the
    // cut was made.
    return rt::Value::object({{"x", x0}, {"y", y0}});
}

// Prefers the type that brings the pick targets furthest. Only if none helps does it take the
// available type with the highest summed removal score, and it returns nothing if all sums are 0.
std::optional<std::string> CGridRunner::getSieveType() {
    std::optional<std::string> chosen;
    const LevelData& data = *_game->level->levelData;
    if (data.picks.isObject()) {
        std::int64_t most = 0;
        for (const auto& [type, target] : data.picks.asObject()) {
            const std::int64_t onBoard = _grid->nbType(type);
            if (onBoard == 0) continue;
            auto picked = _game->pickedByType.find(type);
            const std::int64_t done = picked == _game->pickedByType.end() ? 0 : picked->second;
            // What removing the type would really contribute: with a target of 20, 14 picked and 9
            // on the board, min(9, 6) gives 6. A target already met gives 0 and can't be chosen.
            const std::int64_t pickable = std::min(onBoard, std::max<std::int64_t>(0, whole(target) - done));
            if (pickable > most) {
                most = pickable;
                chosen = type;
            }
        }
    }
    if (chosen) return chosen;

    // One sum per entry of gemsAvailable, at the same index. Gems of other types are left out.
    std::vector<std::uint32_t> sums(data.gemsAvailable.size(), 0);
    for (const auto& gem : _grid->gems) {
        auto it = std::find(data.gemsAvailable.begin(), data.gemsAvailable.end(), gem->type);
        if (it != data.gemsAvailable.end())
            sums[static_cast<std::size_t>(it - data.gemsAvailable.begin())] +=
                getGemRemovalScore(gem, *_game);
    }
    std::uint32_t most = 0;
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (sums[i] > most) {
            most = sums[i];
            chosen = data.gemsAvailable[i];
        }
    return chosen;
}

rt::Value CGridRunner::useBooster_sieve(const rt::Value& data, const std::shared_ptr<Booster>& booster) {
    if (auto type = getSieveType()) {
        for (const auto& gem : _grid->gems)
            if (gem->type == *type) gem->triggeredSpecial = gem->triggeredBySieve = true;
        consumeBooster(booster);
    } else {
        log()->error("useBooster_sieve: no selected type");
    }
    // Read now and captured by value, as the delayed call runs after this method has returned.
    // That call is scheduled even when no type was found, though the booster is then kept.
    const double die = dieTime(_game->timeSet->gameDie, TimeSet::DIE_TYPE_SIEVE);
    delay(_game->timeSet->gameBoosterFork, [this, die] { killTriggeredGems(die); });
    return data;
}

// ---- End bonus -------------------------------------------------------------------------------------

void CGridRunner::endSuccess(bool first) {
    log()->info("endSuccess:", first);
    if (++_endSuccessRounds == END_SUCCESS_ROUNDS_MAX)
        log()->warn("endSuccess: the end bonus ends with this round,", END_SUCCESS_ROUNDS_MAX);
    beginResolution();
    // Later rounds go straight to adding powers. The first one waits for the message time and
    // fires special gems already on the board before moves are turned into new ones.
    if (!first) {
        addEndGamePowers();
        return;
    }
    delay(_game->timeSet->gameMessage, [this] {
        if (_grid->hasSpecialGems())
            clearPowered();
        else
            addEndGamePowers();
    });
}

// Turns one remaining move into one powered gem per call, then schedules itself. It ends in
// clearPowered() when moves, room for specials or suitable gems run out. Specials are recounted
// each time, including those that were there before.
void CGridRunner::addEndGamePowers(double interval) {
    const auto specials =
        std::count_if(_grid->gems.begin(), _grid->gems.end(), [](const GemPtr& g) { return g->isSpecial(); });
    const bool movesLeft = _game->movesLeft() > 0;
    GemPtr gem;
    if (movesLeft && specials < END_GAME_SPECIALS_MAX) gem = _game->getRandomEndGamePowerGem();
    if (!gem) {
        // Nothing to empower and nothing to fire: without spending the moves the end step would
        // call the bonus again at once, for ever.
        if (movesLeft && specials == 0) spendMovesLeft();
        clearPowered();
        return;
    }
    gem->setPower(std::string(_game->pseudoRandom->pseudoRandomInt(0, 1) == 0 ? V::POWER_COL : V::POWER_ROW));
    gem->signalTypeTransformed.dispatch(nullptr);
    if (playSound)
        playSound(std::string(SOUND_POWER_ADD));
    else
        log()->info("playSound:", std::string(SOUND_POWER_ADD));
    // The move is spent before the next call is scheduled, as that call reads movesLeft() to
    // decide whether to go on.
    consumeMove();
    // Starts at gamePowerAdd and shrinks by a tenth each time: a start of 100 goes on with 90,
    // then 81. Passing 0 or less restarts the sequence.
    const double next = interval <= 0 ? _game->timeSet->gamePowerAdd : 0.9 * interval;
    delay(next, [this, next] { addEndGamePowers(next); });
}

void CGridRunner::spendMovesLeft() {
    log()->info("addEndGamePowers: no gem takes a power, moves left spent:", _game->movesLeft());
    while (_game->movesLeft() > 0) consumeMove();
}

// Fires all special gems at once. The marks must be set before findTriggeredGems() looks for them;
// if it finds none, no kill follows, so endMove() is called directly to carry the game on.
void CGridRunner::clearPowered() {
    _chainMultiplier->multiplier = 2;
    resetGrid();
    for (const auto& gem : _grid->gems)
        if (gem->isSpecial()) gem->triggeredSpecial = true;
    if (findTriggeredGems() > 0)
        killFound();
    else
        endMove();
}

}  // namespace tesselgrove
