// This game's game screen: its own panels, and the menu button smaller and placed by the
// score gauge (above the objectives on tall portrait screens, beside the gauge otherwise).
#pragma once

#include "tesselgrove/view/game/VGame.h"

namespace cobblewick {

class VGameCB : public tesselgrove::VGame {
public:
    // Portrait screens at least this much taller than wide put the menu button above the objectives.
    static constexpr double TALL_RATIO = 1.6;
    static constexpr double MENU_SCALE = 0.7;

    explicit VGameCB(std::shared_ptr<tesselgrove::VGameHost> host);

    void resize() override;

protected:
    std::shared_ptr<tesselgrove::VBoosterAnimation> createVBoosterFork() override;
    std::shared_ptr<tesselgrove::VBoosterAnimation> createVBoosterKnife() override;
    std::shared_ptr<tesselgrove::VBoosterAnimation> createVBoosterSieve() override;
    std::shared_ptr<tesselgrove::VGameLimitMoves> createVGameLimitMoves() override;
    std::shared_ptr<tesselgrove::VGameFrame> createVFrame() override;
    std::shared_ptr<tesselgrove::VGameInstructions> createVGameInstructions() override;
    std::shared_ptr<tesselgrove::VGrid> createVGrid() override;
    std::shared_ptr<tesselgrove::VGameComplete> createVGameComplete() override;
    std::shared_ptr<tesselgrove::VGameScore> createVGameScore() override;
};

}  // namespace cobblewick
