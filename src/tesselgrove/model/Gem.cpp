#include "tesselgrove/model/Gem.h"

#include <unordered_map>

namespace tesselgrove {

RT_DEFINE_CLASS(Gem, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "gridX,gridY,type,power,lives,wrappers,flames,ticks,gravity,bushType"}});
    RT_VARIABLE(gridX);
    RT_VARIABLE(gridY);
    RT_VARIABLE(type);
    RT_VARIABLE(power);
    RT_VARIABLE(lives);
    RT_VARIABLE(wrappers);
    RT_VARIABLE(flames);
    RT_VARIABLE(ticks);
    RT_VARIABLE(gravity);
    RT_VARIABLE(bushType);
}

Gem::Gem() { reset(); }

std::uint32_t Gem::kindOf(const std::string& type) {
    static std::unordered_map<std::string, std::uint32_t> kinds;
    return kinds.try_emplace(type, static_cast<std::uint32_t>(kinds.size())).first->second;
}


void Gem::reset() {
    gridX = 0;
    gridY = 0;
    type = GameVocabulary::GEM_TYPE_ANY;
    power.reset();
    lives = 1;
    wrappers = 0;
    flames = 0;
    ticks = 0;
    gravity = 0;
    bushType.reset();
    gridOriginalX = 0;
    gridOriginalY = 0;
    highlighted = false;
    swapped.reset();
    comboPower.reset();
    comboType.reset();
    triggerNext = false;
    points = 0;
    resetExploration();
}

void Gem::resetExploration() {
    triggersH = 0;
    triggersV = 0;
    triggeredN = 0;
    triggeredS = 0;
    triggeredE = 0;
    triggeredW = 0;
    triggeredSpecial = false;
    triggeredDiagonal = false;
    triggeredBy.reset();
    triggeredBySieve = false;
    transformPower.reset();
    transformPowerFrom.reset();
    transformed = false;
    transformedWith.reset();
    deathMarked = false;
    effectProcessed = false;
    conveyed = false;
    bubbleFrom.reset();
}

std::shared_ptr<Gem> Gem::clone() const {
    auto g = std::make_shared<Gem>();
    g->gridX = gridX;
    g->gridY = gridY;
    g->type = type;
    g->power = power;
    g->lives = lives;
    g->wrappers = wrappers;
    g->flames = flames;
    g->ticks = ticks;
    g->gravity = gravity;
    g->bushType = bushType;
    return g;
}

bool Gem::isNormal() const {
    auto g = game.lock();
    if (!g) return false;
    return !g->isSpecialGem(*this) && g->isChainableGem(*this) && !g->isLockedGem(*this) &&
           !g->isFlamingGem(*this) && !g->isFloatingGem(*this) && !g->isTickingGem(*this);
}

bool Gem::isEndGameEmpowerable() const {
    auto g = game.lock();
    return g && !g->isSpecialGem(*this) && g->isChainableGem(*this) && !g->isLockedGem(*this);
}

}  // namespace tesselgrove
