/*
 * Checks the assembled game screen against exact expected positions, scales and golden pictures.
 * The fixture builds one screen from the host and initialises it. A test then shapes the host with
 * screen(), calls bind() to put a level on it, reads the laid-out panels and, before another
 * bind(), calls clearup(). Host size, scales and insets therefore have to be in place before
 * bind(), or be announced afterwards through signalResized while a level is bound. The backdrop
 * and controller tests build their own objects, and the picture tests at the end render the bound
 * screen with real fonts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cobblewick/controller/CGameCB.h"
#include "cobblewick/model/GameCB.h"
#include "cobblewick/view/game/VGameCB.h"
#include "cobblewick/view/game/VGameFrameCB.h"
#include "cobblewick/view/game/VGameLimitMovesCB.h"
#include "cobblewick/view/game/VGameScoreClothCB.h"
#include "cobblewick/view/game/VGridCB.h"
#include "lib/ui/Image.h"
#include "support/game/GameScreenFixture.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/view/game/VGameBoosters.h"
#include "tesselgrove/view/game/VGameMenuButton.h"
#include "tesselgrove/view/game/VGameObjectives.h"
#include "tesselgrove/view/game/VGameScore.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/ui/TextField.h"

namespace {

using cobblewick::VGameCB;
using cobblewick::VGameFrameCB;
using tesselgrove::BoosterSet;

class VGameCBTest : public gamescreen::GameScreenFixture {
protected:
    // The base fixture goes first, and init() creates the panels once. Tests can inspect them
    // before any level is bound, while setup() and clearup() may then alternate on the same
    // screen.
    void SetUp() override {
        GameScreenFixture::SetUp();
        vgame->init();
    }
    // The two empty callbacks stand for events these tests don't follow. The boosters are the
    // fixture's own set, so quantities changed on it before the call are what the booster bar
    // shows.
    void bind(std::uint32_t level = 31, std::uint32_t episode = 0) {
        vgame->setup(
            game(level, boosters, rt::Value::object(), episode), [](const auto&) {}, [] {});
    }

    // Constructed before SetUp() runs, from the host the base class holds by then. Later changes
    // to that same host reach the screen through the shared pointer.
    std::shared_ptr<VGameCB> vgame = std::make_shared<VGameCB>(host);
    std::shared_ptr<BoosterSet> boosters = std::make_shared<BoosterSet>();
};

// No level is bound here: the concrete panel types are settled by init() alone. A panel of the
// base type, or a null one, makes its cast null and fails the expectation.
TEST_F(VGameCBTest, ThisGamesPanelsComeFromItsFactories) {
    EXPECT_TRUE(std::dynamic_pointer_cast<VGameFrameCB>(vgame->vframe()));
    EXPECT_TRUE(std::dynamic_pointer_cast<cobblewick::VGridCB>(vgame->vgrid()));
    EXPECT_TRUE(std::dynamic_pointer_cast<cobblewick::VGameScoreClothCB>(vgame->vscore()));
    EXPECT_TRUE(std::dynamic_pointer_cast<cobblewick::VGameLimitMovesCB>(vgame->vmovesLimit()));
}

// Where the panels stand in each orientation (level 31: a score level with one objective; the
// moves panel is 175 px wide and 170 px high, the score gauge 78 px high).
TEST_F(VGameCBTest, LayoutByOrientation) {
    struct Case {
        const char* name;
        const char* orientation;
        // The two scales act on different panels. In the second case the boosters' position
        // follows mScale, x = 10 * 2 = 20 and y = 40 + 5 * 2 = 50, while the moves panel follows
        // hScale: x = 1440 - 175 * 1.5 - 10 * 1.5 = 1162.5.
        double width, height, mScale, hScale;
        int top;  // safe-area inset above
        double boostersScale, boostersX, boostersY;
        double movesX, movesY;
        bool title;
        // The gauge is placed by its middle, so upright it stands half its height above the bottom
        // edge: 1280 - 78 / 2 = 1241, or 2560 - 78 = 2482 at double scale.
        double scoreRotation, scoreX, scoreY;
        // The board is centred in the free space: (1280 - 720) / 2 = 280 in portrait. The inset
        // leaves it alone, as (2560 - 1440) / 2 = 560 shows. In plain landscape the centred y,
        // (720 - 630) / 2 = 45, loses the 40 px lift and becomes 5.
        double gridScale, gridX, gridY;
        double objectivesScale;
    };
    // A quarter turn anticlockwise, for the gauge standing upright along the right edge.
    const double q = -std::numbers::pi / 2;
    // clang-format off
    const Case cases[] = {
        {"portrait", "portrait", 720, 1280, 1, 1, 0,
         1, 10, 5, 535, 5, false, 0, 360, 1241, 720.0 / 630, 0, 280, 1},
        {"portrait at double scale with an inset", "portrait", 1440, 2560, 2, 1.5, 40,
         1.5, 20, 50, 1162.5, 50, false, 0, 720, 2482, 1440.0 / 630, 0, 560, 2},
        {"landscape: the board 40 px up, its scale snapped", "landscape", 1280, 720, 1, 1, 0,
         1, 0, 40, 1095, 5, true, 0, 640, 681, 1, 325, 5, 100.0 / 120},
        {"landscape extended", "landscape_extended", 1280, 720, 1, 1, 0,
         1, 5, 220, 2, 40, true, q, 1246, 340, 720.0 / 630, 280, 0, 100.0 / 120},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen(c.width, c.height, c.orientation, c.mScale, c.hScale);
        // Written in every case, zero included, so that the 40 px inset of one case doesn't leak
        // into the next. It has to precede bind(), which does the layout.
        host->spacing.paddingT = c.top;
        bind();
        const auto& b = *vgame->vboosters();
        EXPECT_EQ(b.scaleX(), c.boostersScale);
        EXPECT_EQ(b.x(), c.boostersX);
        EXPECT_EQ(b.y(), c.boostersY);
        EXPECT_EQ(vgame->vmovesLimit()->x(), c.movesX);
        EXPECT_EQ(vgame->vmovesLimit()->y(), c.movesY);
        EXPECT_EQ(vgame->title()->visible(), c.title);
        EXPECT_NEAR(vgame->vscore()->rotation(), c.scoreRotation, 1e-12);
        EXPECT_EQ(vgame->vscore()->x(), c.scoreX);
        EXPECT_EQ(vgame->vscore()->y(), c.scoreY);
        EXPECT_DOUBLE_EQ(vgame->gridScale(), c.gridScale);
        EXPECT_EQ(vgame->vgrid()->x(), c.gridX);
        EXPECT_EQ(vgame->vgrid()->y(), c.gridY);
        EXPECT_EQ(vgame->vobjectives()->scaleX(), c.objectivesScale);
        // No pixel value is fixed for the objectives; this only catches a NaN or an infinity
        // coming out of the layout arithmetic.
        EXPECT_TRUE(std::isfinite(vgame->vobjectives()->x()) && std::isfinite(vgame->vobjectives()->y()));
        vgame->clearup();
    }
}

// The board's space from the frame scaled to 630 px, snapped to 1 within 0.05; the conversions
// put a cell's centre on a whole number and back.
TEST_F(VGameCBTest, BoardScaleSnapsNearOneAndConversionsGoBothWays) {
    struct Case {
        double space, scale;
    };
    // The values straddle both ends of the snap: 599 / 630 = 0.951 and 661 / 630 = 1.049 become 1,
    // while 598 / 630 = 0.949 and 662 / 630 = 1.051 stay as they are.
    const Case cases[] = {{598, 598.0 / 630}, {599, 1}, {630, 1}, {661, 1}, {662, 662.0 / 630}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        screen(c.space, 2000, "portrait");
        bind();
        EXPECT_DOUBLE_EQ(vgame->gridScale(), c.scale);
        // A snapped board can be wider than its space and then starts left of it: 599 - 630 = -31,
        // halved and floored to -16. With 661 the spare 31 px give 15. The truncation removes a
        // tiny rounding residue, which floor would otherwise turn into -1 when negative.
        EXPECT_EQ(vgame->vgrid()->x(), std::floor(std::trunc(c.space - 630 * c.scale) / 2));
        // Exact at scale 1; within rounding otherwise.
        const double rounding = c.scale == 1 ? 0 : 1e-12;
        // The range covers the board's outer edges, -0.5 and 8.5, as well as centres and a border
        // between two cells.
        for (double cell : {-0.5, 0.0, 3.5, 4.0, 8.0, 8.5}) {
            EXPECT_NEAR(vgame->toCellsX(vgame->toPixelsX(cell)), cell, rounding);
            EXPECT_NEAR(vgame->toCellsY(vgame->toPixelsY(cell)), cell, rounding);
        }
        // Cell (0, 0)'s centre and the board's edge.
        const double x = vgame->vgrid()->x(), y = vgame->vgrid()->y();
        // Nine cells over 630 px make 70 px each, so the first centre lies 35 px in, times the
        // scale.
        EXPECT_DOUBLE_EQ(vgame->toPixelsX(0), x + 35 * c.scale);
        EXPECT_DOUBLE_EQ(vgame->toCellsY(y), -0.5);
        vgame->clearup();
    }
}

// Tall portrait screens put the menu button above the objectives, others at the left edge
// beside the score gauge, which moves right.
TEST_F(VGameCBTest, TheMenuButtonAtAspectOnePointSix) {
    struct Case {
        double width, height;
        bool above;
    };
    // The ratios of height to width are 1.67, 1.33 and exactly 1.6, the last showing that the
    // limit itself counts as tall.
    for (const Case& c : {Case{600, 1000, true}, Case{768, 1024, false}, Case{600, 960, true}}) {
        SCOPED_TRACE(c.width);
        screen(c.width, c.height, "portrait");
        bind();
        const auto& menu = *vgame->vmenu();
        const auto& score = *vgame->vscore();
        EXPECT_NEAR(menu.scaleX(), 0.7, 1e-12);
        const double gaugeX = std::floor(c.width / 2);
        if (c.above) {
            EXPECT_EQ(menu.x(), 3);
            // Stacked upwards from the gauge: the objectives' height, a gap of 23 px, then the
            // button's own height.
            EXPECT_EQ(menu.y(), score.y() - vgame->vobjectives()->layoutHeight() - menu.height() - 23);
            EXPECT_EQ(score.x(), gaugeX);
        } else {
            EXPECT_EQ(menu.x(), -10);
            // Beside the gauge, the button is centred on the gauge's y, with its half height cut
            // to a whole pixel.
            EXPECT_EQ(menu.y(), score.y() - std::floor(std::trunc(menu.height()) / 2));
            EXPECT_EQ(score.x(), gaugeX + 10);
        }
        vgame->clearup();
    }
    screen(1280, 720, "landscape");
    bind();
    EXPECT_EQ(vgame->vmenu()->x(), 6);
    // Plain landscape keeps 6 px between the button and the left and bottom edges. The extended
    // one below pushes it past them instead, by 10 px and 6 px.
    EXPECT_EQ(vgame->vmenu()->y(), 720 - vgame->vmenu()->height() - 6);
    vgame->clearup();
    screen(1280, 720, "landscape_extended");
    bind();
    EXPECT_EQ(vgame->vmenu()->x(), -10);
    EXPECT_EQ(vgame->vmenu()->y(), 720 - vgame->vmenu()->height() + 6);
}

TEST_F(VGameCBTest, TheScreenFollowsResizesOnlyWhileBound) {
    screen(720, 1280, "portrait");
    bind();
    screen(1280, 720, "landscape");
    host->signalResized.dispatch();
    EXPECT_TRUE(vgame->title()->visible());
    EXPECT_EQ(vgame->vgrid()->y(), 5);
    vgame->clearup();
    screen(720, 1280, "portrait");
    host->signalResized.dispatch();
    // In portrait the title would be hidden, so its staying visible proves that clearup() stopped
    // the screen from following the signal.
    EXPECT_TRUE(vgame->title()->visible());
}

TEST_F(VGameCBTest, TheBackdropCoversTheScreenAndKeepsItsPicture) {
    auto frame = std::make_shared<VGameFrameCB>(host);
    frame->resize(800, 1000);  // before any setup: nothing to draw
    EXPECT_EQ(frame->background(), nullptr);
    EXPECT_EQ(frame->numChildren(), 0);

    frame->setup(gamescreen::episode(1));
    auto bg = frame->background();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->texture(), assets->getTexture("grid_background/1"));
    struct Case {
        std::uint32_t width, height;
    };
    for (const Case& c : {Case{720, 1280}, Case{1280, 720}, Case{800, 1000}, Case{1000, 800}}) {
        SCOPED_TRACE(c.width);
        frame->resize(c.width, c.height);
        // The larger of the two ratios fills both directions and lets the other one overflow
        // evenly. For 1280 x 720 it is 1280 / 720 = 1.78, the picture becomes about 2276 px high
        // and y = floor(-777.8) = -778.
        const double s = std::max(c.width / 720.0, c.height / 1280.0);
        EXPECT_DOUBLE_EQ(bg->scaleX(), s);
        EXPECT_DOUBLE_EQ(bg->scaleY(), s);
        EXPECT_EQ(bg->x(), std::floor((c.width - 720 * s) / 2));
        EXPECT_EQ(bg->y(), std::floor((c.height - 1280 * s) / 2));
        EXPECT_GE(bg->width(), c.width);
        EXPECT_GE(bg->height(), c.height);
    }
    frame->setup(gamescreen::episode(10000));
    // A second setup() swaps the texture on the existing image. A new image per episode would pile
    // up children under the frame.
    EXPECT_EQ(frame->background(), bg);
    EXPECT_EQ(bg->texture(), assets->getTexture("grid_background/10000"));
    EXPECT_EQ(frame->numChildren(), 1);
}

TEST_F(VGameCBTest, ThisGamesControllerBuildsThisGamesScreen) {
    // The using-declarations inherit the constructor and make createVGame() callable from the
    // test, so the screen can be built without running the controller.
    struct Exposed : cobblewick::CGameCB {
        using CGameCB::CGameCB;
        using CGameCB::createVGame;
    };
    Exposed cgame(nullptr, host);
    EXPECT_TRUE(std::dynamic_pointer_cast<VGameCB>(cgame.createVGame()));
}

// The empty screen as a player sees it before the board is drawn: this game's backdrop, the
// booster bar with its badges, the level number in landscape and the menu button.
class EmptyScreenPicture : public VGameCBTest {
protected:
    void SetUp() override {
        VGameCBTest::SetUp();
        gamescreen::registerFonts(*assets);
        // Set before bind(), with zero, one-digit and two-digit quantities, so the pictures cover
        // each kind of badge.
        boosters->moves->setQuantity(0);
        boosters->fork->setQuantity(3);
        boosters->knife->setQuantity(12);
        boosters->sieve->setQuantity(0);
    }
    void TearDown() override {
        // Undone in reverse order of SetUp(): the fonts go before the base fixture is torn down.
        gamescreen::unregisterFonts();
        VGameCBTest::TearDown();
    }
};

TEST_F(EmptyScreenPicture, Portrait) {
    screen(720, 1280, "portrait");
    bind(31, 1);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*vgame, 720, 1280),
                                           testsupport::goldenPath(__FILE__, "empty_screen_portrait")));
}

TEST_F(EmptyScreenPicture, Landscape) {
    screen(1280, 720, "landscape");
    // Uses episode 1 instead of the default 0. The render size has to match the size given to
    // screen(), or the layout wouldn't fit the bitmap.
    bind(31, 1);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*vgame, 1280, 720),
                                           testsupport::goldenPath(__FILE__, "empty_screen_landscape")));
}

}  // namespace
