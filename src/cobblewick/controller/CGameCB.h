// This game's game controller: its rule book and its game screen.
#pragma once

#include "tesselgrove/controller/CGame.h"

namespace cobblewick {

class CGameCB : public tesselgrove::CGame {
public:
    CGameCB(std::shared_ptr<tesselgrove::CGameControllers> controllers,
            std::shared_ptr<tesselgrove::VGameHost> host);

protected:
    std::shared_ptr<tesselgrove::VGame> createVGame() override;
    std::shared_ptr<tesselgrove::Game> createGame(std::shared_ptr<tesselgrove::Level> level,
                                                  std::shared_ptr<tesselgrove::BoosterSet> boosters,
                                                  std::shared_ptr<tesselgrove::Episode> episode) override;
};

}  // namespace cobblewick
