#include "tesselgrove/view/game/VGameObjectives.h"

#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

void VGameObjectives::setup(std::shared_ptr<Level> level) {
    _level = std::move(level);
    setOrientation(VGameHost::PORTRAIT);
}

void VGameObjectives::setupGame(std::shared_ptr<Game> game, std::shared_ptr<VGame> vgame) {
    _game = std::move(game);
    _vgame = vgame;
    updateObjectives(_game);
}

void VGameObjectives::clearup() {
    if (!_game) return;
    _game.reset();
    _vgame.reset();
}

void VGameObjectives::updateObjectives(const std::shared_ptr<Game>&, bool, double) {}

}  // namespace tesselgrove
