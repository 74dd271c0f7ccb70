#include "tesselgrove/model/BoosterSet.h"

#include <cmath>

#include "tesselgrove/model/levels/Level.h"

namespace tesselgrove {

namespace {

// The field of each type, in the order of the set's list; nothing else is a booster.
constexpr std::string_view kFields[] = {Booster::TYPE_MOVES, Booster::TYPE_BOMB,   Booster::TYPE_FORK,
                                        Booster::TYPE_KNIFE, Booster::TYPE_DUO,    Booster::TYPE_DEFUSE,
                                        Booster::TYPE_SIEVE};

}  // namespace

RT_DEFINE_CLASS(BoosterSet, rt::Instance) {
    // Every booster, so that the units bought while offline survive a restart.
    c.annotate("ToJSON", {{"attributes", "moves,bomb,fork,knife,duo,defuse,sieve"}});
    RT_VARIABLE(moves);
    RT_VARIABLE(bomb);
    RT_VARIABLE(fork);
    RT_VARIABLE(knife);
    RT_VARIABLE(duo);
    RT_VARIABLE(defuse);
    RT_VARIABLE(sieve);
}

BoosterSet::BoosterSet() : _all{moves, bomb, fork, knife, duo, defuse, sieve} {}

std::shared_ptr<Booster> BoosterSet::getBooster(std::string_view type) const {
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (kFields[i] == type) return _all[i];
    return nullptr;
}

bool BoosterSet::isUnlocked(const Booster& booster, const Level* level, const rt::Value& boosterLevels) const {
    double unlockLevel = 0;
    if (booster.type) {
        double entry = rt::toNumber(boosterLevels.get(*booster.type));
        if (std::isfinite(entry)) unlockLevel = entry;
    }
    if (level) return level->id > unlockLevel;
    if (playerIsBoosterUnlocked) return playerIsBoosterUnlocked(booster);
    return true;
}

}  // namespace tesselgrove
