// The booster bar: one button for each booster that the level being played unlocks and that is
// used during a level (moves, fork, knife and sieve, in the set's order), as a row in portrait
// and a column in landscape, 100 units apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.h"
#include "tesselgrove/view/game/VGameBooster.h"

namespace tesselgrove {

class Game;

class VGameBoosters : public rt::Sprite {
public:
    static constexpr double PITCH = 100;

    explicit VGameBoosters(std::shared_ptr<VGameHost> host);

    // Adds the level's buttons; earlier ones stay until clearup.
    void setup(std::shared_ptr<Game> game, VGameBooster::Select selectBooster);
    void setOrientation(const std::string& o);
    // Removes and disposes every button.
    void clearup();
    // The first button of that booster type, or none.
    std::shared_ptr<VGameBooster> getBoosterButton(const std::string& boosterType) const;

    const std::vector<std::shared_ptr<VGameBooster>>& buttons() const { return _vboosters; }

private:
    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<Game> _game;
    std::vector<std::shared_ptr<VGameBooster>> _vboosters;
};

}  // namespace tesselgrove
