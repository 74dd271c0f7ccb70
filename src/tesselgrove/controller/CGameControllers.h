// What the game controller needs of the rest of the game: the configuration, the player record
// and its store, the level, asset, view, player and server controllers, the seeded gameplay
// source, the durations table and the stage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {
class MathPseudoRandom;
}
namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace tesselgrove {

class Booster;
class CGamePlayerControllers;
class Episode;
class Level;
class Player;
class TimeSet;

class CGameControllers {
public:
    virtual ~CGameControllers() = default;

    // The remote configuration (its `tutorial`, `ease` and `boosterLevels` entries).
    virtual const rt::Value& config() const = 0;
    virtual std::shared_ptr<Player> player() = 0;
    virtual std::shared_ptr<lib::MathPseudoRandom> pseudoRandom() = 0;
    virtual std::shared_ptr<TimeSet> timeSet() = 0;
    virtual std::shared_ptr<rt::Stage> stage() = 0;
    // What the interactive runner needs of the level and player controllers.
    virtual std::shared_ptr<CGamePlayerControllers> playerControllers() = 0;

    // Level controller: the booster whose unlock level is that level id, or null; the level's
    // data completed from its configuration entry.
    virtual std::shared_ptr<Booster> getBoosterTutorialForLevel(std::uint32_t levelId) = 0;
    virtual void createCompleteLevel(const std::shared_ptr<Level>& level) = 0;
    // Asset controller: the board atlas and fonts, the recipe picture and the episode's backdrop.
    virtual lib::Promise loadLevelGrid(const std::shared_ptr<Level>& level,
                                       const std::shared_ptr<Episode>& episode) = 0;
    // Server client: the player record to the local store; a level's statistics to the server.
    virtual void save() = 0;
    virtual void addLevelStats(const std::shared_ptr<Level>& level, const rt::Value& stats) = 0;
    // Player controller: the booster shop for one booster.
    virtual void showAddBoosters(const std::shared_ptr<Booster>& booster) = 0;

    // View controller: `show` behind the splash, `hide` kept as the leaving screen's hide; the
    // header and footer; the views layer; the tutorial overlay.
    virtual lib::Promise transitionView(std::function<lib::Promise()> show, std::function<void()> hide) = 0;
    virtual void detachHeader(double time) = 0;
    virtual void hideFooter() = 0;
    virtual void addView(const std::shared_ptr<rt::DisplayObject>& view) = 0;
    virtual void hideView(const std::shared_ptr<rt::DisplayObject>& view) = 0;
    virtual void hideTutorial() = 0;
    // The settings popup with its sound and game entries; its "end game" entry removes the popup
    // and calls `quit`.
    virtual void showGameMenu(std::function<void()> quit) = 0;
};

}  // namespace tesselgrove
