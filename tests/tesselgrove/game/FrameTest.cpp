/*
 * Checks how much square room a frame leaves for the board, how far it shifts the board
 * vertically, and how the wooden frame's pieces close around that board. The plain frame goes
 * through a table of screen sizes, scales and insets. The wooden one is laid out per orientation
 * and its children's edges are compared with each other, then it is rendered once against a stored
 * picture. In these tests the orientation is set before the size, and the results are read back
 * after resize().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lib/ui/TiledImage.h"
#include "support/game/GameScreenFixture.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/view/game/VGameFrame.h"
#include "tesselgrove/view/game/VGameFrameWood.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace {

using tesselgrove::VGameFrame;
using tesselgrove::VGameFrameWood;
using tesselgrove::VGameHost;

TEST(VGameFrame, BoardSpaceAndOffsetByOrientation) {
    struct Case {
        const char* name;
        const char* orientation;
        std::uint32_t width, height;
        double mScale;
        int left, right, top, bottom;
        std::uint32_t space;
        // Signed, unlike the space: a negative offset moves the board up.
        std::int32_t offset;
    };
    // Portrait takes the smaller of the padded width and the height less 260 scaled: 1000 − 260 ·
    // 1.5 = 610, and 1000 − 260 · 1.001 = 739.74, cut to 739. Landscape loses 100 scaled from the
    // height: 1440 − 200 = 1240, and with insets 720 − 40 − 100 = 580. The 300 × 200 screen would
    // come out negative, so it must stop at 0 and not wrap round in the unsigned result.
    const Case cases[] = {
        {"portrait, the width limits", "portrait", 720, 1280, 1, 0, 0, 0, 0, 720, 0},
        {"portrait, the height limits", "portrait", 720, 900, 1, 0, 0, 0, 0, 640, 0},
        {"portrait, side insets", "portrait", 720, 1280, 1, 20, 20, 0, 0, 680, 0},
        {"portrait, the panels take 260 scaled", "portrait", 800, 1000, 1.5, 0, 0, 0, 0, 610, 0},
        {"landscape", "landscape", 1280, 720, 1, 0, 0, 0, 0, 620, -40},
        {"landscape at double scale, still 40 px up", "landscape", 2560, 1440, 2, 0, 0, 0, 0, 1240, -40},
        {"landscape, insets top and bottom", "landscape", 1280, 720, 1, 0, 0, 10, 30, 580, -40},
        {"landscape extended", "landscape_extended", 1280, 720, 1, 0, 0, 0, 0, 720, 0},
        {"landscape extended, narrow", "landscape_extended", 900, 720, 1, 0, 0, 0, 0, 620, 0},
        {"a fraction is dropped", "portrait", 800, 1000, 1.001, 0, 0, 0, 0, 739, 0},
        {"a screen too small for the panels", "portrait", 300, 200, 1, 0, 0, 0, 0, 0, 0},
        {"no known orientation", "sideways", 720, 1280, 1, 0, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<VGameHost>();
        host->mScale = c.mScale;
        host->spacing.paddingL = c.left;
        host->spacing.paddingR = c.right;
        host->spacing.paddingT = c.top;
        host->spacing.paddingB = c.bottom;
        // Scale and insets are on the host before the frame is built, so no expectation here
        // depends on a later change to the host.
        VGameFrame frame(host);
        frame.setOrientation(c.orientation);
        frame.resize(c.width, c.height);
        EXPECT_EQ(frame.paddingH(), c.left + c.right);
        EXPECT_EQ(frame.paddingV(), c.top + c.bottom);
        EXPECT_EQ(frame.gridSpace(), c.space);
        EXPECT_EQ(frame.gridOffsetY(), c.offset);
    }
}

// Adds nothing to the fixture, which supplies the host; it gives the wooden frame's tests a suite
// name of their own.
class VGameFrameWoodTest : public gamescreen::GameScreenFixture {};

// The quarters meet at the frame's middle, the board is centred on it, and what lies around is
// filled to the screen's edges.
TEST_F(VGameFrameWoodTest, QuartersAroundTheBoardAndPiecesToTheEdges) {
    struct Case {
        const char* orientation;
        std::uint32_t width, height;
        bool strips;  // room at the sides
        bool tops;    // room above
    };
    const Case cases[] = {
        {"portrait", 720, 1280, false, true},
        {"landscape", 1280, 720, true, false},
        {"landscape_extended", 1280, 720, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto frame = std::make_shared<VGameFrameWood>(host);
        frame->setOrientation(c.orientation);
        frame->resize(c.width, c.height);
        EXPECT_TRUE(frame->isFlattened());
        // The checks below go by child index: 0 and 2 are the upper and lower left pieces, 4 and 5
        // the side strips, 6 and 9 two opposite quarters. A different count stops the test before
        // a wrong child is dereferenced.
        ASSERT_EQ(frame->numChildren(), 10);
        auto& centerTopLeft = *frame->getChildAt(6);
        auto& centerBottomRight = *frame->getChildAt(9);
        const double cw = centerTopLeft.width(), ch = centerTopLeft.height();
        // Two quarters wide, centred; the seam between the upper and lower quarters is the board's middle.
        EXPECT_EQ(centerTopLeft.x(), std::floor((c.width - 2 * cw) / 2));
        EXPECT_NEAR(centerBottomRight.getBounds(frame.get()).right(), centerTopLeft.x() + 2 * cw, 1e-9);
        EXPECT_NEAR(centerBottomRight.getBounds(frame.get()).bottom(), centerTopLeft.y() + 2 * ch, 1e-9);
        // The offset is the distance from the screen's middle, rounded down, to the seam between
        // the quarters, so a board shifted by it stays centred on the wood.
        EXPECT_EQ(frame->gridOffsetY(),
                  static_cast<std::int32_t>(centerTopLeft.y() + ch - std::floor(c.height / 2.0)));
        EXPECT_LE(frame->gridSpace(), c.width);
        EXPECT_GT(frame->gridSpace(), 0u);

        auto& left = *frame->getChildAt(4);
        auto& right = *frame->getChildAt(5);
        EXPECT_EQ(left.visible(), c.strips);
        EXPECT_EQ(right.visible(), c.strips);
        if (c.strips) {
            EXPECT_NEAR(left.height(), c.height, 1e-9);
            // At least the gap's width: the strip may reach past the screen's edge but must not
            // leave a bare column.
            EXPECT_GE(left.width(), centerTopLeft.x());
            EXPECT_EQ(right.x(), centerTopLeft.x() + 2 * cw);
        }
        auto& topLeft = *frame->getChildAt(0);
        EXPECT_EQ(topLeft.visible(), c.tops);
        if (c.tops) {
            EXPECT_NEAR(topLeft.height(), centerTopLeft.y(), 1e-9);
        }
        auto& bottomLeft = *frame->getChildAt(2);
        EXPECT_NEAR(bottomLeft.y(), centerTopLeft.y() + 2 * ch, 1e-9);
        // When the quarters already reach the bottom edge or pass it, the maximum is the piece's
        // own y, which means a height of 0 and not a negative one.
        EXPECT_NEAR(bottomLeft.y() + bottomLeft.height(), std::max<double>(c.height, bottomLeft.y()), 1e-6);
    }
}

// The pieces above and below the board meet the quarters and each other.
TEST_F(VGameFrameWoodTest, PictureInPortrait) {
    // 540 px is three quarters of the 720 px used above, hence the scale of 0.75.
    screen(540, 960, "portrait", 0.75);
    auto frame = std::make_shared<VGameFrameWood>(host);
    frame->setOrientation("portrait");
    frame->resize(540, 960);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*frame, 540, 960, 0x2E7D32),
                                           testsupport::goldenPath(__FILE__, "wood_frame_portrait")));
}

}  // namespace
