/*
 * Exercises single panels of the game screen outside the full screen: score gauge, moves panel,
 * objectives and start card. Each test makes a game from a small level, hands it to a panel,
 * changes scores, moves or counts and then checks numbers or compares a rendered picture with its
 * golden image. The fixture applies this game's configuration to static engine settings and puts
 * them back afterwards. Animated changes need loop.advance() before the result is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cobblewick/CBConfig.h"
#include "cobblewick/view/game/VGameInstructionsCB.h"
#include "cobblewick/view/game/VGameLimitMovesCB.h"
#include "cobblewick/view/game/VGameScoreClothCB.h"
#include "lib/ui/Image.h"
#include "lib/ui/ParticleEmitter.h"
#include "runtime/display/Sprite.h"
#include "support/game/GameScreenFixture.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/games/Game.h"
#include "lib/localization/Lang.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/VGameObjective.h"
#include "tesselgrove/view/game/VGameObjectives.h"
#include "tesselgrove/view/game/VGameScoreStar.h"
#include "tesselgrove/view/ui/TextField.h"

namespace {

using cobblewick::VGameLimitMovesCB;
using cobblewick::VGameScoreClothCB;
using rt::Value;
using tesselgrove::Game;
using tesselgrove::TQ;

class PanelsCBTest : public gamescreen::PanelFixture {
protected:
    // The configuration has to be in place before a panel is made or set up, as the blink limits
    // tested below depend on it.
    void SetUp() override {
        PanelFixture::SetUp();
        cobblewick::CBConfig::init();
    }
    // These settings are static and outlive the fixture, so without the reset later tests in the
    // same process would run with this game's values.
    void TearDown() override {
        // The engine's defaults again.
        TQ::MOVES_BLINK = 5;
        tesselgrove::VGameInstructions::COLOR = 0x1C45B8;
        PanelFixture::TearDown();
    }
    // The panel alone on a canvas of the given size, drawn at (x, y).
    rt::Bitmap picture(const std::shared_ptr<rt::DisplayObject>& panel, int width, int height, double x, double y) {
        panel->setPosition(x, y);
        // A test may picture the same panel twice, as the gauge test does; the check keeps the
        // second call from adding it again.
        if (panel->parent() != canvas.get()) canvas->addChild(panel);
        return gamescreen::render(*canvas, width, height, 0x6B4A2E);
    }
    std::shared_ptr<rt::Sprite> canvas = std::make_shared<rt::Sprite>();
    // The model is changed before the signal goes out, so a listener that reads the game finds the
    // same score as in the signal's argument.
    void score(const std::shared_ptr<Game>& g, std::int32_t s) {
        g->setScore(s);
        g->signalScoreChanged.dispatch(s);
    }
};

TEST_F(PanelsCBTest, TheClothGaugeHasNoBubblesAndItsTipStopsAt560) {
    auto gauge = std::make_shared<VGameScoreClothCB>(host);
    stage->addChild(gauge);
    auto g = play(level(20));
    gauge->setup(g);
    gauge->setOrientation("portrait");
    EXPECT_TRUE(gauge->bubbles().empty());
    EXPECT_EQ(gauge->tip()->x(), 175);
    EXPECT_EQ(gauge->tip()->y(), -8);
    // Directly after the water clip in the child order, so the tip is drawn over the end of the
    // fill.
    EXPECT_EQ(gauge->getChildIndex(gauge->tip().get()), gauge->getChildIndex(gauge->waterClip().get()) + 1);
    for (const auto& graduation : gauge->graduations()) {
        EXPECT_EQ(graduation->y(), -6);
        // A tilt of 15 degrees.
        EXPECT_NEAR(graduation->rotation(), std::numbers::pi / 12, 1e-12);
    }
    for (const auto& star : gauge->stars()) {
        EXPECT_EQ(star->alpha(), 1);
        EXPECT_EQ(star->scaleX(), 0.5);
    }
    score(g, 1500);
    loop.advance(400);
    // Below the stop the tip sits exactly at the end of the fill.
    EXPECT_EQ(gauge->tip()->x(), gauge->fillWidth());
    score(g, 9000);
    loop.advance(400);
    EXPECT_EQ(gauge->tip()->x(), VGameScoreClothCB::TIP_END);
    // The fill itself runs on past the stop, which shows that only the tip is held back and the
    // score isn't capped.
    EXPECT_GT(gauge->fillWidth(), VGameScoreClothCB::TIP_END);
}

// This game blinks within the last 20 % and at most 3 moves.
TEST_F(PanelsCBTest, ThisGamesBlinkTableAndPuffs) {
    auto panel = std::make_shared<VGameLimitMovesCB>(host);
    stage->addChild(panel);
    panel->setOrientation("portrait");
    struct Case {
        std::int32_t limit, firstBlink;
    };
    // 20 % of 30 is 6, cut to the maximum of 3; 10 gives 2; 12 gives 2.4, rounded down to 2.
    for (const Case c : {Case{30, 3}, Case{10, 2}, Case{12, 2}}) {
        SCOPED_TRACE(c.limit);
        panel->setup(play(level(c.limit, Value::object({{"ice", 4}}))));
        panel->setValue(c.firstBlink + 1, c.limit);
        // One move above the limit there must be no pulse. As the panel is reused and each case
        // ends pulsing at 0, this also shows that the previous pulse doesn't survive.
        EXPECT_FALSE(panel->pulse());
        panel->setValue(c.firstBlink, c.limit);
        EXPECT_TRUE(panel->pulse());
        panel->setValue(0, c.limit);
        EXPECT_TRUE(panel->pulse());
    }
    EXPECT_EQ(panel->emitNBRefill(), 3u);
    EXPECT_EQ(panel->emitNBSuccess(), 2u);
    EXPECT_EQ(panel->emitters()[0]->texture(), host->gridTexture("booster_moves_button_1"));
    const double bh = panel->background()->height(), nh = panel->number()->boxHeight();
    // The number is centred in the background on a whole pixel and then lowered by 3 px.
    EXPECT_EQ(panel->number()->y(), std::floor((bh - nh) / 2) + 3);
}

// ---- Pictures ----------------------------------------------------------------------------------

TEST_F(PanelsCBTest, PictureOfTheGaugeEmptyAndWithTwoStars) {
    auto gauge = std::make_shared<VGameScoreClothCB>(host);
    auto g = play(level(20));
    gauge->setup(g);
    gauge->setOrientation("portrait");
    // The gauge is placed by its horizontal middle, hence x = 340 on a 680 px canvas. This picture
    // has to come before the score changes, because the second one reuses the same gauge.
    EXPECT_TRUE(testsupport::matchesGolden(picture(gauge, 680, 110, 340, 60),
                                           testsupport::goldenPath(__FILE__, "score_gauge_empty")));
    score(g, 2400);
    // Gives the fill and the stars time to finish moving, so the picture doesn't catch them
    // midway.
    loop.advance(1000);
    EXPECT_TRUE(testsupport::matchesGolden(picture(gauge, 680, 110, 340, 60),
                                           testsupport::goldenPath(__FILE__, "score_gauge_two_stars")));
}

TEST_F(PanelsCBTest, PictureOfTheMovesPanel) {
    auto panel = std::make_shared<VGameLimitMovesCB>(host);
    panel->setOrientation("portrait");
    panel->setup(play(level(7)));
    auto none = std::make_shared<VGameLimitMovesCB>(host);
    none->setOrientation("portrait");
    // A limit of -1 gives the panel without a limit, while 7 above is drawn with a leading zero.
    none->setup(play(level(-1)));
    // This local canvas hides the fixture's, since picture() places a single panel and two are
    // wanted side by side. At x = 200 the second one clears the first, which is 175 px wide.
    auto canvas = std::make_shared<rt::Sprite>();
    none->setX(200);
    canvas->addChild(panel);
    canvas->addChild(none);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*canvas, 400, 150, 0x6B4A2E),
                                           testsupport::goldenPath(__FILE__, "moves_07_and_no_limit")));
}

TEST_F(PanelsCBTest, PictureOfTheObjectivesInPlayAndCrossed) {
    auto l = level(20, Value::object({{"picks", Value::object({{"red", 5}, {"blue", -1}})}, {"ice", 10}}));
    auto g = play(l);
    g->iceTotal = 3;
    // One more than the 5 asked for, so the picture covers an exceeded objective next to the
    // unfinished ones. The counts are written straight into the game and must be there before
    // updateObjectives() reads them.
    g->pickedByType["red"] = 6;
    auto playing = std::make_shared<tesselgrove::VGameObjectives>(host);
    playing->setup(l);
    playing->updateObjectives(g);
    auto crossed = std::make_shared<tesselgrove::VGameObjectives>(host);
    crossed->setup(l);
    // Same level and same game as the row above; only the flag differs, and it turns the row into
    // its crossed form.
    crossed->updateObjectives(g, true);
    crossed->setY(60);
    auto canvas = std::make_shared<rt::Sprite>();
    canvas->addChild(playing);
    canvas->addChild(crossed);
    canvas->setPosition(10, 30);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*canvas, 530, 130, 0x6B4A2E),
                                           testsupport::goldenPath(__FILE__, "objectives_in_play_and_crossed")));
}

TEST_F(PanelsCBTest, PictureOfTheStartCard) {
    rt::VirtualLoop loading;
    assets->loadTexture("recipes/cake");
    // Runs the texture load to its end, so that the picture is available when the card starts.
    loading.runAll();
    host->lang = std::make_shared<lib::Lang>(
        "en", Value::object({{"level.type.mixed.instructions", "Collect the ingredients before the moves run out!"}}));
    auto card = std::make_shared<cobblewick::VGameInstructionsCB>(host);
    auto l = level(20, Value::object({{"picks", Value::object({{"red", 12}})}, {"ice", 10}}));
    // The mission carries a number while the loaded picture is plain recipes/cake. It must be set
    // before start(), which receives the game made from this level.
    l->levelData->mission = "cake-2";
    card->start(play(l));
    // The test shows the card itself and advances no time, so the picture is of the card at rest.
    card->setVisible(true);
    EXPECT_TRUE(testsupport::matchesGolden(picture(card, 720, 420, 360, 250),
                                           testsupport::goldenPath(__FILE__, "start_card")));
}

}  // namespace
