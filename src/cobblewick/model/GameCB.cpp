/*
 * Answers the engine's questions about gem types for this game and carries out the effects of its
 * powers. The type tests settle shoes, ring, machines and droppables here and, where they don't
 * decide alone, leave the rest to Game. A colour bomb's effect keeps its partner's power in
 * comboPower; the respawn methods later reach that bomb through a dead gem's triggeredBy and put
 * the gem back with the power, set to go off in turn. Knife and pan effects both come down to
 * strikeLine with different steps.
 */
#include "cobblewick/model/GameCB.h"

#include "cobblewick/model/TimeSetCB.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"

namespace cobblewick {

namespace {

using V = tesselgrove::GameVocabulary;
using tesselgrove::Grid;

}  // namespace

// Makes a durations table of its own at ratio 1, which leaves the values unscaled: 1.4 for a bomb
// death.
GameCB::GameCB(std::shared_ptr<tesselgrove::Level> level, std::shared_ptr<tesselgrove::BoosterSet> boosters,
               std::shared_ptr<tesselgrove::Episode> episode, std::shared_ptr<lib::MathPseudoRandom> pseudoRandom,
               rt::Value config)
    : GameCB(std::move(level), std::move(boosters), std::move(episode), std::move(pseudoRandom), std::move(config),
             std::make_shared<TimeSetCB>(1)) {}

GameCB::GameCB(std::shared_ptr<tesselgrove::Level> level, std::shared_ptr<tesselgrove::BoosterSet> boosters,
               std::shared_ptr<tesselgrove::Episode> episode, std::shared_ptr<lib::MathPseudoRandom> pseudoRandom,
               rt::Value config, std::shared_ptr<tesselgrove::TimeSet> times)
    : Game(std::move(level), std::move(boosters), std::move(episode), std::move(pseudoRandom), std::move(config),
           std::move(times)) {
    keepsGameCombo<GameCB>();
}

bool GameCB::isShoeType(std::string_view type) { return type == V::GEM_SHOE_BLACK || type == V::GEM_SHOE_RED; }

bool GameCB::isShoeGem(const Gem& gem) const { return isShoeType(gem.type); }

bool GameCB::isRingGem(const Gem& gem) const { return gem.type == V::GEM_RING; }

bool GameCB::isMachineGem(const Gem& gem) const { return isMachineType(gem.type); }

// The prefix test quickly turns other types away. A type that passes must still equal one of the
// six names, so a text that merely begins the same way is refused.
bool GameCB::isMachineType(std::string_view type) {
    if (!type.starts_with(V::GEM_TYPE_MACHINE)) return false;
    for (auto machine : {V::GEM_TYPE_MACHINE, V::GEM_TYPE_MACHINE_1, V::GEM_TYPE_MACHINE_2, V::GEM_TYPE_MACHINE_3,
                         V::GEM_TYPE_MACHINE_4, V::GEM_TYPE_MACHINE_5})
        if (type == machine) return true;
    return false;
}

// Most dead gems were struck by no gem: their link holds no control block, and nothing is locked.
bool GameCB::struckByComboBomb(const Gem& gem) {
    if (!Gem::holdsLink(gem.triggeredBy)) return false;
    auto bomb = gem.triggeredBy.lock();
    // The bomb may be gone, in which case lock gives null and the answer is false. A bomb whose
    // partner had no power has an empty comboPower and doesn't count either.
    return bomb && bomb->kind() == Gem::fixedKind(V::GEM_TYPE_BOMB) && bomb->comboPower.has_value();
}

bool GameCB::isEaseableType(std::string_view type) const { return !isShoeType(type) && Game::isEaseableType(type); }

// The target takes the big zone and the other gem gives up its power, so the pair makes one
// effect. Both signals go out after both changes, so a listener sees the final state of either
// gem.
void GameCB::applySpecialComboDoubleZones(const GemPtr& target, const GemPtr& swapped) {
    target->setPower(std::string(V::POWER_ZONE_BIG));
    swapped->setPower(std::nullopt);
    target->signalTypeChanged.dispatch();
    swapped->signalTypeChanged.dispatch();
}

// Either way the gem must be triggered. A box or machine must also be alive and not invincible,
// while a wrapped gem qualifies even when dead.
bool GameCB::canTransformGem(const Gem& gem, bool) const {
    return (!isDeadGem(gem) && gem.triggered() && (isBoxGem(gem) || isMachineGem(gem)) && !isInvincibleGem(gem)) ||
           (gem.triggered() && isWrappedGem(gem));
}

// A machine's stage comes after a pending power and a box's stage, before a wrapper.
GameCB::GemPtr GameCB::tranformGem(const GemPtr& gem, bool playerMove) {
    if (gem->transformPower || isBoxGem(*gem) || !isMachineGem(*gem)) return Game::tranformGem(gem, playerMove);
    // The stage follows from the lives left, which are not changed here: 3 lives give machine_2, 2
    // give machine_1, and 1 or fewer the plain machine.
    gem->setType(gem->lives <= 1 ? std::string(V::GEM_TYPE_MACHINE) : "machine_" + std::to_string(gem->lives - 1));
    return gem;
}

bool GameCB::canRespawnGemAsPower(const Gem& gem, bool playerMove) const {
    // Both tests are pure: the one that rules out most gems for less comes first.
    return (struckByComboBomb(gem) && isDeadGem(gem)) || Game::canRespawnGemAsPower(gem, playerMove);
}

void GameCB::respawnGem(const GemPtr& gem, bool playerMove, bool bombs) {
    // With bombs true the engine handles the gem even if a combo bomb struck it; the code below
    // runs only with bombs false.
    if (bombs || !struckByComboBomb(*gem)) {
        Game::respawnGem(gem, playerMove, bombs);
        return;
    }
    // Neither the lock nor the optional is tested again, as struckByComboBomb has just found both
    // filled.
    std::string power = *gem->triggeredBy.lock()->comboPower;
    // Line powers are drawn anew for each gem: a bomb holding POWER_ROW puts back columns on a 0
    // and rows on a 1. Other powers pass through unchanged.
    if (power == V::POWER_COL || power == V::POWER_ROW)
        power = pseudoRandom->pseudoRandomInt(0, 1) == 0 ? V::POWER_COL : V::POWER_ROW;
    putBack(gem, gem->gridX, gem->gridY, gem->type, power);
    // The flag and the counter go together: each gem flagged here adds one.
    gem->triggerNext = true;
    ++triggersNextGiven;
}

bool GameCB::isChainableType(std::string_view type) const {
    return type != V::GEM_RING && !isShoeType(type) && !isMachineType(type) && Game::isChainableType(type);
}

// Game is not asked, so these two types are the whole list.
bool GameCB::isDroppableType(std::string_view type) const { return type == V::GEM_OLDSHOE || type == V::GEM_OLDSOCK; }

bool GameCB::isLockedType(std::string_view type) const { return isMachineType(type) || Game::isLockedType(type); }

bool GameCB::isUnshuffleableType(std::string_view type) const {
    return isMachineType(type) || type == V::GEM_RING || isShoeType(type) || Game::isUnshuffleableType(type);
}

// Takes in the same three groups that isChainableType refuses: ring, shoes and machines.
bool GameCB::isTriggeredByNeighoursType(std::string_view type) const {
    return type == V::GEM_RING || isShoeType(type) || isMachineType(type) || Game::isTriggeredByNeighoursType(type);
}

void GameCB::applyGemEffect(const GemPtr& gem) {
    gem->effectProcessed = true;
    const std::int32_t x = gem->gridX, y = gem->gridY;
    // The effect by the power's number; a text outside the powers (POWER_OTHER) has none.
    const std::uint32_t power = gem->powerKind();
    // A bomb that carries a power of its own skips this branch and acts by that power instead.
    if (power == 0 && gem->kind() == Gem::fixedKind(V::GEM_TYPE_BOMB)) {
        // With no target the bomb marks nothing here, and only the side neighbours below are hit.
        if (GemPtr target = bombTarget(*gem)) {
            // Kept on the bomb because the partner's own power is cleared below; struckByComboBomb
            // and respawnGem read it from here.
            gem->comboPower = target->power;
            gem->comboType = target->type;
            // The gems of the partner's type, by its number (equal numbers are equal texts).
            const std::uint32_t kind = target->kind();
            for (const auto& g : grid->gems)
                if (g->kind() == kind) mark(*g, gem);
            // A partner without a power is left as it is and sends no signal.
            if (gem->comboPower) {
                target->setPower(std::nullopt);
                target->signalTypeTransformed.dispatch(nullptr);
            }
        }
    } else if (power == Gem::powerNumber(V::POWER_COL) || power == Gem::powerNumber(V::POWER_ROW)) {
        applyKnifeEffect(x, y, power == Gem::powerNumber(V::POWER_COL) ? V::POWER_COL : V::POWER_ROW, gem);
    } else if (power == Gem::powerNumber(V::POWER_ZONE)) {
        applyPanEffect(x, y, gem);
    } else if (power == Gem::powerNumber(V::POWER_ZONE_BIG)) {
        // Pans start from the gem's row and the rows on either side, y 4 giving 4, 3 and 5. The
        // tests drop a pan that would start off the board, such as the one above row 0.
        applyPanEffect(x, y, gem);
        if (y > 0) applyPanEffect(x, y - 1, gem);
        if (y < Grid::CELLS - 1) applyPanEffect(x, y + 1, gem);
    } else if (power == Gem::powerNumber(V::POWER_ZONE_COL) || power == Gem::powerNumber(V::POWER_ZONE_ROW)) {
        // Both names give the same effect: two diagonals, the column and the row.
        applyPanEffect(x, y, gem);
        applyKnifeEffect(x, y, V::POWER_COL, gem);
        applyKnifeEffect(x, y, V::POWER_ROW, gem);
    }
    // Reached whichever branch ran, also for a gem with no power.
    hitSideNeighbours(*gem);
}

// The third and fourth arguments of strikeLine are the step in x and y: from (3, 4) the LTR
// diagonal goes on to (4, 5) and the RTL one to (2, 5). A power not named here strikes the row.
void GameCB::applyKnifeEffect(std::int32_t x, std::int32_t y, std::string_view power, const GemPtr& origin) {
    if (power == V::POWER_COL)
        strikeLine(x, y, 0, 1, origin);
    else if (power == V::POWER_DIAG_LTR)
        strikeLine(x, y, 1, 1, origin);
    else if (power == V::POWER_DIAG_RTL)
        strikeLine(x, y, -1, 1, origin);
    else
        strikeLine(x, y, 1, 0, origin);
}

void GameCB::applyPanEffect(std::int32_t x, std::int32_t y, const GemPtr& origin) {
    applyKnifeEffect(x, y, V::POWER_DIAG_LTR, origin);
    applyKnifeEffect(x, y, V::POWER_DIAG_RTL, origin);
}

bool GameCB::isSieveableType(std::string_view type) const {
    return !isMachineType(type) && !isShoeType(type) && Game::isSieveableType(type);
}

}  // namespace cobblewick
