/*
 * Takes a level from loading to its end: transition() has the view controller call showGame(),
 * which loads the assets and prepares a runner and the screen, and playGame() then starts that
 * runner. The runner is dropped when the game completes or is cancelled, while the screen is kept
 * for the next level. Callbacks given to promises and views hold the controller weakly, so a
 * pending one does not keep it alive.
 */
#include "tesselgrove/controller/CGame.h"

#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/controller/CGameControllers.h"
#include "tesselgrove/controller/CGamePlayer.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Player.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/view/game/VGame.h"

namespace tesselgrove {

const std::shared_ptr<lib::Log>& CGame::log() {
    static const auto logger = lib::Log::using_("CGame");
    return logger;
}

CGame::CGame(std::shared_ptr<CGameControllers> controllers, std::shared_ptr<VGameHost> host)
    : _controllers(std::move(controllers)), _host(std::move(host)) {}

CGame::~CGame() = default;

lib::Promise CGame::transition(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters,
                               std::shared_ptr<Episode> episode) {
    // The view controller never settles a transition whose screen failed to show: the failure is
    // passed on here, so that the level controller can take the player back.
    lib::Deferred shown;
    std::weak_ptr<CGame> weak = weak_from_this();
    auto show = [weak, shown, level, boosters, episode]() -> lib::Promise {
        auto self = weak.lock();
        if (!self) return lib::Promise::rejectedWith("cancelled");
        lib::Promise ready = self->showGame(level, boosters, episode);
        // A side branch that only relays the failure; `ready` itself is returned, so the view
        // controller still sees the rejection too.
        ready.otherwise([shown](const rt::Value& error) {
            shown.reject(error);
            return rt::Value();
        });
        return ready;
    };
    auto hide = [weak] {
        if (auto self = weak.lock()) self->hideGame();
    };
    // `shown` resolves with the view controller's promise, not with showGame()'s, so the caller
    // waits for the transition as a whole.
    _controllers->transitionView(std::move(show), std::move(hide))
        .then(
            [shown](const rt::Value& v) {
                shown.resolve(v);
                return v;
            },
            [shown](const rt::Value& error) {
                shown.reject(error);
                return rt::Value();
            });
    return shown.promise();
}

lib::Promise CGame::showGame(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters,
                             std::shared_ptr<Episode> episode) {
    log()->debug("showGame:", level->id);
    _controllers->detachHeader(0);
    _controllers->hideFooter();

    // The steps are keyed by the level id as text, so level 12 reads the entry "12". Anything but
    // an array counts as no tutorial.
    rt::Value tutorial = _controllers->config().get("tutorial").get(std::to_string(level->id));
    if (!tutorial.isArray()) tutorial = rt::Value::null();
    std::optional<std::string> tutorialBooster = boosterTutorial(*level, boosters.get());
    // The level is filled in place, before the asset load and createGame() use it.
    _controllers->createCompleteLevel(level);

    std::weak_ptr<CGame> weak = weak_from_this();
    return _controllers->loadLevelGrid(level, episode)
        .then(
            [weak, level, boosters, episode, tutorial, tutorialBooster](const rt::Value&) {
                auto self = weak.lock();
                if (!self) return rt::Value(lib::Promise::rejectedWith("cancelled"));
                auto game = self->createGame(level, boosters, episode);
                game->ENABLE_4_SQUARE = TQ::ENABLE_4_SQUARE;
                const auto& controllers = *self->_controllers;
                const rt::Value ease = controllers.config().get("ease");
                auto player = self->_controllers->player();
                // No player counts as no fails, and missing settings fall back to 0, 0.05 and 0.1.
                // A negative start is raised to 0 first, because casting a negative double to an
                // unsigned type is undefined.
                game->ease(player ? player->fails : 0,
                           static_cast<std::uint32_t>(std::max(0.0, ease.get("start").numberOr(0))),
                           ease.get("rate").numberOr(0.05), ease.get("min").numberOr(0.1));
                auto runner = std::make_shared<CGamePlayer>(game, tutorial, tutorialBooster,
                                                            self->_controllers->playerControllers(),
                                                            self->_controllers->timeSet(),
                                                            TQ::MAX_MOVES_WITH_SPECIAL_MOVES);
                self->prepareViewedGame(runner);
                return rt::Value(true);
            },
            [](const rt::Value& error) {
                log()->warn("showGame: the board's assets did not load:", error);
                return rt::Value(lib::Promise::rejectedWith(error));
            });
}

std::optional<std::string> CGame::boosterTutorial(const Level& level, const BoosterSet* boosters) {
    // Level 0 stops here because the lookup below subtracts one, which would wrap round. A booster
    // is introduced on the level after the one that unlocks it: level 8 asks for unlock level 7.
    if (level.id == 0 || !boosters) return std::nullopt;
    auto unlocked = _controllers->getBoosterTutorialForLevel(level.id - 1);
    if (!unlocked || !unlocked->type) return std::nullopt;
    auto booster = boosters->getBooster(*unlocked->type);
    // Only a booster used during the level, in stock, and not introduced before.
    if (!booster || booster->before() || !booster->during() || !booster->available()) return std::nullopt;
    auto player = _controllers->player();
    const std::string key = "booster." + *booster->type;
    if (!player || player->hasDoneTutorial(key)) return std::nullopt;
    // Marked and saved as soon as it is chosen, so a replay of the level does not introduce the
    // same booster type again.
    player->doneTutorial(key);
    _controllers->save();
    return booster->type;
}

void CGame::prepareViewedGame(std::shared_ptr<CGameRunner> cgameRunner) {
    log()->debug("prepareViewedGame");
    _cgameRunner = std::move(cgameRunner);
    // The runner is set up before its game is handed to the screen.
    _cgameRunner->setup();
    // Only the first level builds the screen; later ones pass their game to the same one through
    // setup().
    if (!_vgame) _vgame = createVGame();
    std::weak_ptr<CGame> weak = weak_from_this();
    _vgame->setup(
        _cgameRunner->game(),
        [weak](const std::shared_ptr<Booster>& booster) {
            if (auto self = weak.lock()) self->selectBooster(booster);
        },
        [weak] {
            if (auto self = weak.lock()) self->showGameMenu();
        });
    // The screen joins the views layer after setup(), so it already has its game by then.
    _controllers->addView(_vgame);
}

std::shared_ptr<VGame> CGame::createVGame() {
    auto vgame = std::make_shared<VGame>(_host);
    vgame->init();
    return vgame;
}

lib::Promise CGame::playGame() {
    log()->debug("playGame");
    // Needs a level prepared by prepareViewedGame(). Once a game has ended the runner is gone, so
    // a second call is rejected until another level is shown.
    if (!_cgameRunner || !_vgame) {
        log()->warn("playGame: no level is shown");
        return lib::Promise::rejectedWith("cancelled");
    }
    lib::Promise play = _cgameRunner->start(_vgame, _controllers->stage());
    std::weak_ptr<CGame> weak = weak_from_this();
    // Both outcomes carry the Game as their value, the rejection too, and both drop the runner.
    // `play` is returned rather than the promise made here, so callers get the runner's own
    // result.
    play.then(
        [weak](const rt::Value& game) {
            if (auto self = weak.lock()) self->completedGame(game.as<Game>());
            return game;
        },
        [weak](const rt::Value& game) {
            if (auto self = weak.lock()) self->cancelledGame(game.as<Game>());
            return game;
        });
    return play;
}

rt::Value CGame::completedGame(const std::shared_ptr<Game>& game) {
    if (game) {
        log()->debug("completedGame:", game->level ? game->level->id : 0, game->stars(), game->score());
        // Only completed games report statistics; cancelledGame() just logs the reason.
        _controllers->addLevelStats(game->level, game->stats);
    }
    clearedGame();
    return rt::Value(game);
}

rt::Value CGame::cancelledGame(const std::shared_ptr<Game>& game) {
    if (game)
        log()->debug("cancelledGame:", game->level ? game->level->id : 0, game->failureReason.value_or(""));
    clearedGame();
    return rt::Value(game);
}

void CGame::clearedGame() {
    log()->debug("clearedGame:");
    // From here stopGame() and selectBooster() find no runner and leave the game alone. _vgame
    // stays, since hideGame() still has to take it down.
    _cgameRunner.reset();
}

void CGame::stopGame() {
    log()->debug("stopGame");
    // The runner is not dropped here; that is left to clearedGame(), when the promise from
    // playGame() settles.
    if (_cgameRunner) _cgameRunner->stop();
}

void CGame::hideGame() {
    log()->debug("hideGame");
    if (!_vgame) return;
    // The view is hidden before its contents are cleared, and _vgame is kept for reuse.
    _controllers->hideView(_vgame);
    _vgame->clearup();
}

void CGame::selectBooster(const std::shared_ptr<Booster>& booster) {
    // Comes before the checks, so even a null or used-up booster dismisses the tutorial overlay.
    _controllers->hideTutorial();
    if (!booster) {
        log()->info("selectBooster: booster is null");
        return;
    }
    if (booster->available()) {
        if (_cgameRunner) _cgameRunner->selectBooster(booster);
    } else {
        // A booster out of stock opens the shop and does not reach the runner.
        _controllers->showAddBoosters(booster);
    }
}

void CGame::showGameMenu() {
    std::weak_ptr<CGame> weak = weak_from_this();
    // The menu can stay open after this controller is gone; its quit entry then does nothing.
    _controllers->showGameMenu([weak] {
        if (auto self = weak.lock()) self->stopGame();
    });
}

std::shared_ptr<Game> CGame::createGame(std::shared_ptr<Level> level, std::shared_ptr<BoosterSet> boosters,
                                        std::shared_ptr<Episode> episode) {
    // The game draws from the shared random source rather than one of its own, so its draws
    // advance the sequence for other users of it.
    return std::make_shared<Game>(std::move(level), std::move(boosters), std::move(episode),
                                  _controllers->pseudoRandom(), _controllers->config());
}

}  // namespace tesselgrove
