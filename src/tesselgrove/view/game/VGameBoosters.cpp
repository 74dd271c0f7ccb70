/*
 * Filters the game's boosters into buttons and places them by their index in _vboosters. setup()
 * lays them out as a row, so a landscape screen needs setOrientation() afterwards, and clearup()
 * empties the bar before the next level.
 */
#include "tesselgrove/view/game/VGameBoosters.h"

#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

VGameBoosters::VGameBoosters(std::shared_ptr<VGameHost> host) : _host(std::move(host)) {}

void VGameBoosters::setup(std::shared_ptr<Game> game, VGameBooster::Select selectBooster) {
    _game = std::move(game);
    if (!_game->boosters) return;
    const rt::Value boosterLevels = _game->config.get("boosterLevels");
    for (const auto& booster : _game->boosters->all()) {
        // A booster flagged both before() and during() is left out as well.
        if (booster->before() || !booster->during()) continue;
        if (!_game->boosters->isUnlocked(*booster, _game->level.get(), boosterLevels)) continue;
        auto button = VGameBooster::create(_host, booster, selectBooster);
        // The size is read before the push, so it is the new button's index: the third one lands
        // at x 200.
        button->setPosition(PITCH * static_cast<double>(_vboosters.size()), 0);
        _vboosters.push_back(button);
        addChild(button);
    }
}

void VGameBoosters::setOrientation(const std::string& o) {
    // Other orientation strings, unknown ones included, give a row.
    const bool column = o == VGameHost::LANDSCAPE || o == VGameHost::LANDSCAPE_EXTENDED;
    for (std::size_t i = 0; i < _vboosters.size(); ++i) {
        const double at = PITCH * static_cast<double>(i);
        _vboosters[i]->setPosition(column ? 0 : at, column ? at : 0);
    }
}

void VGameBoosters::clearup() {
    // Disposing a button also disconnects it from its booster's signals, which matters because the
    // booster is shared and may live longer.
    for (const auto& button : _vboosters) button->removeFromParent(true);
    _vboosters.clear();
    _game.reset();
}

std::shared_ptr<VGameBooster> VGameBoosters::getBoosterButton(const std::string& boosterType) const {
    for (const auto& button : _vboosters)
        if (button->booster()->type == boosterType) return button;
    return nullptr;
}

}  // namespace tesselgrove
