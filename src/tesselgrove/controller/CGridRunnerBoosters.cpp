// Boosters in play and the end bonus of a won level.
#include "lib/log/Log.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/games/Multiplier.h"

namespace tesselgrove {

// STUB: the booster effects are not applied yet. A booster used during play takes the turn and
// gives it back after transitionSlow through handBackAfter, which every handler that resolves
// without a kill uses; pre-level boosters (applied at set-up) do nothing.
rt::Value CGridRunner::useBooster(const std::shared_ptr<Booster>& booster, const rt::Value& data) {
    log()->info("useBooster:", booster->type ? rt::Value(*booster->type) : rt::Value::null(), booster->available(),
                booster->selected, booster->quantity());
    _boosterInResolution = _resolving;
    if (booster->before()) return data;
    if (!_resolving) beginResolution();
    handBackAfter(_game->timeSet->transitionSlow);
    return data;
}

// STUB: no powers are added for the moves left yet: they are spent, and the specials on the board
// go off with a chain multiplier of 2.
void CGridRunner::endSuccess(bool first) {
    log()->info("endSuccess:", first);
    beginResolution();
    delay(first ? _game->timeSet->gameMessage : 0, [this] {
        auto h = _cgameRunner.lock();
        while (h && _game->hasMoveLimit() && _game->movesLeft() > 0) h->consumeMove();
        _chainMultiplier->multiplier = 2;
        resetGrid();
        for (const auto& gem : _grid->gems)
            if (gem->isSpecial()) gem->triggeredSpecial = true;
        if (findTriggeredGems() > 0)
            killTriggeredGems();
        else
            endMove();
    });
}

}  // namespace tesselgrove
