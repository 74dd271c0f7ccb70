// This game's board view on a stage of the virtual loop, framed at 60 per second, over the
// package's "grid" atlas and the grid's bitmap font, bound to boards drawn as text.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "cobblewick/view/game/VGridCB.h"
#include "runtime/Loop.h"
#include "runtime/display/Stage.h"
#include "support/game/GameScreenFixture.h"
#include "support/headless/RunnerFixture.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/view/gems/VGem.h"

namespace board {

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        loop.setFrameInterval(1000.0 / 60);
        tesselgrove::TQ::assetHelper = gamescreen::packageAssets();
        gamescreen::registerFonts(*tesselgrove::TQ::assetHelper);
        vgrid = std::make_shared<cobblewick::VGridCB>();
        vgrid->init();
        stage->addChild(vgrid);
        frames = loop.addFrameListener([this](double s) { stage->advanceTime(s); });
    }
    void TearDown() override {
        loop.removeFrameListener(frames);
        gamescreen::unregisterFonts();
    }

    // Binds the board view to a game of the board.
    void bind(const headless::TestBoard& board) {
        game = headless::makeGame(board);
        vgrid->setup(game->grid, game);
    }
    void seconds(double s) { loop.advance(1000 * s); }

    std::shared_ptr<tesselgrove::Gem> gemAt(std::int32_t x, std::int32_t y) const { return game->grid->getGem(x, y); }
    std::shared_ptr<tesselgrove::VGem> viewAt(std::int32_t x, std::int32_t y) const {
        return vgrid->getVGemByGem(gemAt(x, y));
    }
    static std::shared_ptr<rt::Texture> picture(const std::string& name) {
        return tesselgrove::VGem::gridTexture(name);
    }

    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(630, 630, 0x6B4A2B);
    std::shared_ptr<cobblewick::VGridCB> vgrid;
    std::shared_ptr<cobblewick::GameCB> game;
    rt::SlotId frames = 0;
};

}  // namespace board
