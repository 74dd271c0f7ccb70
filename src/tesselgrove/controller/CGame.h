// The controller of the game screen. It shows a level (transition, showGame): the level's
// tutorial steps and booster introduction, the board's assets, the rule book with the
// difficulty easing, the interactive runner and the one game screen, built on the first level
// and kept; then plays it (playGame) and hands the finished or abandoned game back. It also
// answers the screen's booster buttons and menu button.
//
// Held by a shared_ptr (promise callbacks reach it weakly).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {
class Log;
}

namespace tesselgrove {

class Booster;
class BoosterSet;
class CGameControllers;
class CGameRunner;
class Episode;
class Game;
class Level;
class VGame;
class VGameHost;

class CGame : public std::enable_shared_from_this<CGame> {
public:
    CGame(std::shared_ptr<CGameControllers> controllers, std::shared_ptr<VGameHost> host);
    virtual ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Shows the level's game screen behind the view controller's splash. Rejects with the load
    // error when the board's assets cannot be loaded (nothing is built then).
    lib::Promise transition(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters,
                            std::shared_ptr<Episode> episode);
    lib::Promise showGame(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters,
                          std::shared_ptr<Episode> episode);
    // Starts the prepared level: the runner's promise of the Game, with completedGame and
    // cancelledGame attached first.
    lib::Promise playGame();
    void stopGame();
    void hideGame();

    const std::shared_ptr<CGameRunner>& cgameRunner() const { return _cgameRunner; }
    const std::shared_ptr<VGame>& vgame() const { return _vgame; }

    static const std::shared_ptr<lib::Log>& log();

protected:
    void prepareViewedGame(std::shared_ptr<CGameRunner> cgameRunner);
    virtual std::shared_ptr<VGame> createVGame();
    rt::Value completedGame(const std::shared_ptr<Game>& game);
    rt::Value cancelledGame(const std::shared_ptr<Game>& game);
    void clearedGame();
    void selectBooster(const std::shared_ptr<Booster>& booster);
    void showGameMenu();
    virtual std::shared_ptr<Game> createGame(std::shared_ptr<Level> level,
                                             std::shared_ptr<BoosterSet> boosters,
                                             std::shared_ptr<Episode> episode);

    // The booster to introduce on this level, marked as seen; none when there is nothing to show.
    std::optional<std::string> boosterTutorial(const Level& level, const BoosterSet* boosters);

    std::shared_ptr<CGameControllers> _controllers;
    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<CGameRunner> _cgameRunner;
    std::shared_ptr<VGame> _vgame;
};

}  // namespace tesselgrove
