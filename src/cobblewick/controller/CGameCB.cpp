/*
 * Plugs this game's rules and screen into the engine's controller through two factory overrides,
 * which return a GameCB and a VGameCB as their engine base types.
 */
#include "cobblewick/controller/CGameCB.h"

#include "cobblewick/model/GameCB.h"
#include "cobblewick/view/game/VGameCB.h"
#include "tesselgrove/controller/CGameControllers.h"

namespace cobblewick {

CGameCB::CGameCB(std::shared_ptr<tesselgrove::CGameControllers> controllers,
                 std::shared_ptr<tesselgrove::VGameHost> host)
    : CGame(std::move(controllers), std::move(host)) {}

std::shared_ptr<tesselgrove::VGame> CGameCB::createVGame() {
    auto vgame = std::make_shared<VGameCB>(_host);
    // Runs after construction, when virtual calls reach VGameCB's own overrides.
    vgame->init();
    return vgame;
}

std::shared_ptr<tesselgrove::Game> CGameCB::createGame(std::shared_ptr<tesselgrove::Level> level,
                                                       std::shared_ptr<tesselgrove::BoosterSet> boosters,
                                                       std::shared_ptr<tesselgrove::Episode> episode) {
    // The random source and configuration come from the shared controllers, not from the level.
    return std::make_shared<GameCB>(std::move(level), std::move(boosters), std::move(episode),
                                    _controllers->pseudoRandom(), _controllers->config());
}

}  // namespace cobblewick
