// What the interactive runner needs of the level and player controllers: the continue offer when
// a level is about to be lost, and the booster packs it offers.
#pragma once

#include <memory>
#include <string>

#include "lib/promise/Promise.h"

namespace tesselgrove {

class Booster;
class BoosterPack;
class Game;

class CGamePlayerControllers {
public:
    virtual ~CGamePlayerControllers() = default;

    // The level-failed popup offering `booster` (or `pack` to buy): resolves with the booster the
    // player takes, rejects when the player closes it.
    virtual lib::Promise continueLevel(const std::shared_ptr<Game>& game, const std::string& reason,
                                       const std::shared_ptr<Booster>& booster,
                                       const std::shared_ptr<BoosterPack>& pack) = 0;
    // The configured pack of that id, or null.
    virtual std::shared_ptr<BoosterPack> getBoosterPack(const std::string& id) = 0;
};

}  // namespace tesselgrove
