// A board of every gem kind and of the overlays a gem can carry, drawn from the built package's
// grid atlas through the display runtime, for review against its golden image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackageFixture.h"
#include "runtime/display/Image.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Texture.h"
#include "support/golden/GoldenImage.h"

namespace cobblewick::test {

namespace {

constexpr int CELL = 70;
constexpr int MARGIN = 16;

// Each cell: its gem, then the overlays in the gem view's order from back to front, all centred
// on the cell.
const std::vector<std::vector<std::vector<std::string>>> BOARD = {
    {{"gem_red"}, {"gem_blue"}, {"gem_green"}, {"gem_yellow"}, {"gem_purple"}, {"gem_orange"}, {"gem_any"},
     {"gem_bomb"}, {"gem_ice"}},
    {{"gem_box_1"}, {"gem_box_2"}, {"gem_box_3"}, {"gem_box_4"}, {"gem_box_5"}, {"gem_box_99"}, {"gem_plate"},
     {"gem_soap"}, {"gem_bush"}},
    {{"gem_fly"}, {"gem_snail"}, {"gem_worm"}, {"gem_spreader"}, {"gem_spreader_lock"}, {"gem_oldshoes"},
     {"gem_oldsock1"}, {"gem_shoe_black"}, {"gem_shoe_red"}},
    {{"gem_ring"}, {"gem_machine"}, {"gem_machine_1"}, {"gem_machine_2"}, {"gem_machine_3"}, {"gem_machine_4"},
     {"gem_machine_5"}, {"gem_bomb_1"}, {"gem_bomb_4"}},
    {{"gem_red", "power_row"}, {"gem_blue", "power_col"}, {"gem_green", "power_zone"},
     {"gem_yellow", "power_col", "power_row"}, {"gem_purple", "bubble"}, {"gem_orange", "wrapper"},
     {"gem_red", "flame"}, {"gem_blue", "cell_ice"}, {"gem_green", "cell_ice_2"}},
};

}  // namespace

using BoardPictureTest = PackageFixture;

TEST_F(BoardPictureTest, EveryGemKindOnTheBoard) {
    AssetHelperCB helper("assets/");
    lib::Promise grid = helper.loadAtlas("grid");
    settle({grid});
    ASSERT_TRUE(grid.resolved()) << grid.completionValue().toString();

    const int rows = static_cast<int>(BOARD.size()), columns = static_cast<int>(BOARD[0].size());
    rt::Stage stage(columns * CELL + 2 * MARGIN, rows * CELL + 2 * MARGIN, 0xF3DDB0);
    auto frame = std::make_shared<rt::Quad>(columns * CELL + 12, rows * CELL + 12, 0xA86B3C);
    frame->setPosition(MARGIN - 6, MARGIN - 6);
    stage.addChild(frame);
    auto place = [&](const std::string& region, double cx, double cy) {
        auto texture = helper.getAltasTexture("grid", region);
        ASSERT_NE(texture, nullptr) << region;
        auto image = std::make_shared<rt::Image>(texture);
        image->setPosition(cx - texture->width() / 2, cy - texture->height() / 2);
        stage.addChild(image);
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const double cx = MARGIN + x * CELL + CELL / 2.0, cy = MARGIN + y * CELL + CELL / 2.0;
            place("grid_background_normal", cx, cy);
            for (const auto& region : BOARD[y][x]) place(region, cx, cy);
        }
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(stage), testsupport::goldenPath(__FILE__, "board_every_gem")));
}

}  // namespace cobblewick::test
