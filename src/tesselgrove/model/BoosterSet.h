// The seven boosters of a player, one field per type. The player record owns one set, and the
// rule book and the grid runner of a level work on that same set.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "tesselgrove/model/Booster.h"

namespace tesselgrove {

class Level;

class BoosterSet : public rt::Instance {
    RT_CLASS(BoosterSet, "tesselgrove.model")

    BoosterSet();
    BoosterSet(const BoosterSet&) = delete;
    BoosterSet& operator=(const BoosterSet&) = delete;

    // Filled in place by the JSON mapping, so the boosters and their listeners outlive a load.
    std::shared_ptr<Booster> moves = std::make_shared<Booster>(std::string(Booster::TYPE_MOVES));
    std::shared_ptr<Booster> bomb = std::make_shared<Booster>(std::string(Booster::TYPE_BOMB));
    std::shared_ptr<Booster> fork = std::make_shared<Booster>(std::string(Booster::TYPE_FORK));
    std::shared_ptr<Booster> knife = std::make_shared<Booster>(std::string(Booster::TYPE_KNIFE));
    std::shared_ptr<Booster> duo = std::make_shared<Booster>(std::string(Booster::TYPE_DUO));
    std::shared_ptr<Booster> defuse = std::make_shared<Booster>(std::string(Booster::TYPE_DEFUSE));
    std::shared_ptr<Booster> sieve = std::make_shared<Booster>(std::string(Booster::TYPE_SIEVE));

    // The owning player's isBoosterUnlocked, installed by the player record (capturing it
    // weakly); empty while the set has no player.
    std::function<bool(const Booster&)> playerIsBoosterUnlocked;

    // The booster of a type of TYPES, else null.
    std::shared_ptr<Booster> getBooster(std::string_view type) const;
    // moves, bomb, fork, knife, duo, defuse, sieve: the same list every time.
    const std::vector<std::shared_ptr<Booster>>& all() const { return _all; }

    // With L the entry of `boosterLevels` (the configuration's map from type to level id) for
    // the booster's type, 0 when missing: a given level unlocks it when its id is above L;
    // without a level the player decides, and a set without a player unlocks everything.
    bool isUnlocked(const Booster& booster, const Level* level, const rt::Value& boosterLevels) const;

private:
    std::vector<std::shared_ptr<Booster>> _all;
};

}  // namespace tesselgrove
