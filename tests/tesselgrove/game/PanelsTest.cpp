/*
 * Tests the panels around the board one by one: the score gauge, the moves panel, the objectives
 * and the instruction card. A fixture per panel builds it, puts it on the stage where its
 * animations need that, and binds it to a small level made from a list of goals. The tests then
 * change the panel through its own methods or the game's signals and advance the virtual loop to
 * sample positions, opacity and sounds midway and at the end. Two objective tests use a complete
 * game screen, because gems fly from board cells to the panel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lib/localization/Lang.h"
#include "lib/ui/Image.h"
#include "lib/ui/ParticleEmitter.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchProcessor.h"
#include "support/game/GameScreenFixture.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/GemImagePool.h"
#include "tesselgrove/view/game/VBubble.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameInstructions.h"
#include "tesselgrove/view/game/VGameLimitMoves.h"
#include "tesselgrove/view/game/VGameObjective.h"
#include "tesselgrove/view/game/VGameObjectives.h"
#include "tesselgrove/view/game/VGameScoreStar.h"
#include "tesselgrove/view/game/VGameScoreWater.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {

using rt::Value;
using tesselgrove::AssetHelper;
using tesselgrove::Game;
using tesselgrove::VGameLimitMoves;
using tesselgrove::VGameObjective;
using tesselgrove::VGameObjectives;
using tesselgrove::VGameScoreWater;

// ---- Score gauge -------------------------------------------------------------------------------

class ScoreGaugeTest : public gamescreen::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        gauge = std::make_shared<VGameScoreWater>(host);
        stage->addChild(gauge);
        // Kept as a member because score() dispatches on it; a test that binds another game has to
        // replace it.
        g = play(level(20));
        gauge->setup(g);
        gauge->setOrientation("portrait");
    }
    void score(std::int32_t s) {
        // The game's score is set before the signal goes out, so a listener sees the same number
        // in the game as in the argument.
        g->setScore(s);
        g->signalScoreChanged.dispatch(s);
    }

    std::shared_ptr<VGameScoreWater> gauge;
    std::shared_ptr<Game> g;
};

TEST_F(ScoreGaugeTest, StarsStandWhereTheFillEndsAtTheirThresholds) {
    // The fill picture is 300 px wide: P(s) = 175 + 400 · s ÷ 3300.
    EXPECT_EQ(gauge->layoutWidth(), 2 * std::floor(gauge->getChildAt(0)->width()));
    // P at the thresholds 1000, 2000 and 3000: for the first, 175 + 400 · 1000 ÷ 3300 = 296.2.
    const double expected[] = {296.2, 417.4, 538.6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(gauge->stars()[i]->x(), expected[i], 0.05) << i;
        // Graduation 0 marks the start of the scale at 175, so the stars' graduations are shifted
        // by one index.
        EXPECT_EQ(gauge->graduations()[i + 1]->x(), gauge->stars()[i]->x());
        EXPECT_EQ(gauge->stars()[i]->y(), 10);
        // Half opaque is the look of a star not yet earned.
        EXPECT_EQ(gauge->stars()[i]->alpha(), 0.5);
    }
    EXPECT_EQ(gauge->graduations()[0]->x(), 175);
    EXPECT_EQ(gauge->fillWidth(), 175);
    EXPECT_EQ(gauge->scoreText()->text(), "0");
}

TEST_F(ScoreGaugeTest, AChangeAcrossTwoThresholdsPopsBothStarsAndARelayoutRestoresThem) {
    // Reaching a threshold exactly earns its star, so 2000 passes the first two at once.
    score(2000);
    EXPECT_EQ(gauge->starThreshold(), 2u);
    EXPECT_EQ(gauge->scoreText()->text(), "2000");
    loop.advance(150);
    // The fill runs linearly from 175 to 417 over 0.3 s.
    EXPECT_NEAR(gauge->fillWidth(), 175 + (417 - 175) / 2.0, 3);
    loop.advance(600);
    // The width is a whole number: P(2000) = 417.4 becomes 417.
    EXPECT_EQ(gauge->fillWidth(), 417);
    // A popped star ends fully opaque, at its normal scale and 10 px above its resting place.
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(gauge->stars()[i]->scaleX(), 1) << i;
        EXPECT_DOUBLE_EQ(gauge->stars()[i]->alpha(), 1) << i;
        EXPECT_DOUBLE_EQ(gauge->stars()[i]->y(), 0) << i;
    }
    EXPECT_EQ(gauge->stars()[2]->alpha(), 0.5);
    // A relayout puts the stars back at y = 10, even those already popped.
    gauge->setOrientation("portrait");
    EXPECT_EQ(gauge->stars()[0]->y(), 10);
    EXPECT_EQ(gauge->stars()[1]->y(), 10);

    // A second change continues from the width reached; the popped stars stay popped.
    score(2999);
    // One point short of 3000 the count stays at two; the threshold itself adds the third.
    EXPECT_EQ(gauge->starThreshold(), 2u);
    score(3000);
    EXPECT_EQ(gauge->starThreshold(), 3u);
}

TEST_F(ScoreGaugeTest, StarsRiseAlongTheTurnedBarInLandscapeExtended) {
    gauge->setOrientation("landscape_extended");
    EXPECT_EQ(gauge->stars()[0]->y(), 20);
    EXPECT_NEAR(gauge->stars()[0]->starRotation(), 0.7 * M_PI, 1e-12);
    // Taken before the score changes: in this orientation a pop moves the star 20 px along x and
    // leaves y alone, unlike the upward pop in portrait.
    const double x = gauge->stars()[0]->x();
    score(1000);
    loop.advance(800);
    EXPECT_DOUBLE_EQ(gauge->stars()[0]->x(), x + 20);
    EXPECT_EQ(gauge->stars()[0]->y(), 20);
}

// A gauge bound to a level whose thresholds never passed the level rules (no maximum score),
// or fed a score far past the three-star score, keeps a finite fill inside the fill pictures.
TEST_F(ScoreGaugeTest, TheFillPositionIsClamped) {
    // The far end of the fill pictures, and so the widest fill allowed.
    const double end = 2 * std::floor(gauge->waterClip()->getChildAt(0)->width());
    // The largest 32-bit score would put the fill about 260 million px out. The width is clamped,
    // while the number shown stays the real score.
    score(2147483647);
    loop.advance(400);
    EXPECT_EQ(gauge->fillWidth(), end);
    EXPECT_EQ(gauge->scoreText()->text(), "2147483647");

    auto unchecked = gamescreen::bareLevel(9);
    // With all thresholds at 0 there is no maximum to divide by; the stars and the fill must then
    // stay at the start, 175, whatever the score.
    unchecked->levelData->scores = {0, 0, 0};
    // Replaces the fixture's game, so that score() below reaches the game the gauge is now bound
    // to.
    g = play(unchecked);
    gauge->setup(g);
    for (const auto& star : gauge->stars()) EXPECT_EQ(star->x(), 175);
    score(500);
    loop.advance(400);
    EXPECT_EQ(gauge->fillWidth(), 175);
}

TEST_F(ScoreGaugeTest, TheEngineGaugeBubblesRiseFasterWithTheScore) {
    ASSERT_EQ(gauge->bubbles().size(), 20u);
    const auto& bubble = *gauge->bubbles().front();
    EXPECT_EQ(bubble.type(), 1u);
    EXPECT_EQ(gauge->bubbles().back()->type(), 2u);
    // Upward speed is negative. It starts at −10 and is multiplied by 11 at the three-star score
    // of 3000; ten times that score brings the factor just to 13, so the speed doesn't grow in
    // step with the score.
    EXPECT_DOUBLE_EQ(bubble.vY, -10);
    score(3000);
    EXPECT_DOUBLE_EQ(bubble.vY, -10 * 11);
    score(30000);
    EXPECT_DOUBLE_EQ(bubble.vY, -10 * 13);
    const double y = bubble.y();
    loop.advance(50);
    EXPECT_LT(bubble.y(), y);
}

// ---- Moves panel -------------------------------------------------------------------------------

class MovesPanelTest : public gamescreen::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        panel = std::make_shared<VGameLimitMoves>(host);
        stage->addChild(panel);
        // Set before a game is bound, so setup() already knows the orientation.
        panel->setOrientation("portrait");
    }
    // The default goal is there for the blink: a level without goals is a score level, and its
    // number doesn't blink.
    std::shared_ptr<Game> bind(std::int32_t moves, const Value& goals = Value::object({{"ice", 5}})) {
        auto g = play(level(moves, goals));
        panel->setup(g);
        return g;
    }
    std::uint32_t pending() const {
        // Puffs asked for so far: those still waiting in the emitter plus those already taken from
        // its pool of five. Counting both makes the result independent of whether a waiting puff
        // has started.
        return panel->emitters()[0]->pending() + static_cast<std::uint32_t>(5 - panel->emitters()[0]->pooled());
    }

    std::shared_ptr<VGameLimitMoves> panel;
};

TEST_F(MovesPanelTest, TheNumberHasAtLeastTwoDigitsAndNoLimitShowsADash) {
    // −1 stands for no limit and shows a dash; 100 shows that two digits are a minimum and not a
    // width to cut to.
    const std::pair<std::int32_t, const char*> cases[] = {{7, "07"}, {0, "00"}, {12, "12"}, {100, "100"}, {-1, "\u2014"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(VGameLimitMoves::units(value), text) << value;

    auto g = bind(-1);
    EXPECT_EQ(panel->number()->text(), "\u2014");
    // Dispatching the missing limit again must not turn the dash into a number or start the blink.
    g->signalMovesChanged.dispatch(g->movesLeft());
    EXPECT_EQ(panel->number()->text(), "\u2014");
    EXPECT_FALSE(panel->pulse());
}

TEST_F(MovesPanelTest, SetupShowsTheFullLimitAtRest) {
    auto g = bind(25);
    EXPECT_EQ(panel->number()->text(), "25");
    EXPECT_EQ(panel->number()->alpha(), 1);
    EXPECT_EQ(panel->background()->x(), 0);
    EXPECT_EQ(panel->layoutHeight(),
              static_cast<unsigned>(panel->background()->height() + panel->title()->height()));
    // Portrait puts the title inside the background's lower edge, landscape under it.
    EXPECT_EQ(panel->title()->y(), panel->background()->height() - panel->title()->height());
    panel->setOrientation("landscape");
    EXPECT_EQ(panel->title()->y(), panel->background()->height());
}

// The engine blinks within the last 20 % and at most 5 moves; never on a score level.
TEST_F(MovesPanelTest, TheBlinkTable) {
    struct Case {
        std::int32_t limit;
        std::int32_t firstBlink;
    };
    // A fifth of the limit, rounded down and at most 5: 30 gives 6, capped to 5; 10 gives 2; 12
    // gives 2.4, so 2; 26 gives 5.2, so 5.
    for (const Case c : {Case{30, 5}, Case{10, 2}, Case{12, 2}, Case{26, 5}}) {
        SCOPED_TRACE(c.limit);
        bind(c.limit);
        // Starts one move above the first blinking value, then counts down to 0, which still
        // blinks.
        panel->setValue(c.firstBlink + 1, c.limit);
        EXPECT_FALSE(panel->pulse());
        for (std::int32_t v = c.firstBlink; v >= 0; --v) {
            panel->setValue(v, c.limit);
            EXPECT_TRUE(panel->pulse()) << v;
        }
    }
    // No goals make it a score level, so even the last move of 30 leaves the number steady.
    bind(30, Value::object());
    panel->setValue(1, 30);
    EXPECT_FALSE(panel->pulse());
}

TEST_F(MovesPanelTest, ThePulseFadesTheNumberOncePerSecond) {
    bind(10);
    panel->setValue(2, 10);
    // A quarter of a one-second cycle is the brightest point and three quarters the faintest. The
    // second check needs a tolerance, as the frames don't land exactly on the minimum.
    loop.advance(250);
    EXPECT_DOUBLE_EQ(panel->number()->alpha(), 1);
    loop.advance(500);  // three quarters of a cycle
    EXPECT_NEAR(panel->number()->alpha(), 0, 0.07);
    // 5 of 10 lies above the blinking range, but a rise leaves a running blink alone. The
    // following fall to 4, also above the range, is what ends it and restores full opacity.
    panel->setValue(5, 10, 0);  // moves added: still blinking
    EXPECT_TRUE(panel->pulse());
    panel->setValue(4, 10);
    EXPECT_FALSE(panel->pulse());
    EXPECT_EQ(panel->number()->alpha(), 1);
}

TEST_F(MovesPanelTest, AddedMovesShakeSmokeSoundAndCountUp) {
    auto g = bind(10);
    // Puts the panel at 2, so the signal below is a rise of five moves; a fall would neither shake
    // nor count up.
    panel->setValue(2, 10);
    g->signalMovesChanged.dispatch(7);
    EXPECT_TRUE(panel->shaking());
    EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_TIMER});
    EXPECT_EQ(pending(), 5u);
    EXPECT_TRUE(panel->pulse());
    // The count takes 0.7 s, so this is its middle: 2 + 5 ÷ 2 = 4.5, shown as 05.
    loop.advance(350);
    EXPECT_EQ(panel->number()->text(), "05");  // half-way from 2 to 7, rounded
    loop.advance(400);
    EXPECT_EQ(panel->number()->text(), "07");
    EXPECT_TRUE(panel->shaking());
    const double x = panel->background()->x(), y = panel->background()->y();
    // Random or not, the shake stays within 10 px of the resting place on either axis.
    EXPECT_TRUE(std::abs(x) <= 10 && std::abs(y) <= 10);
    // 2050 ms after the change the shake is over, and the background must be back at exactly 0,0,
    // or repeated shakes would let the panel drift.
    loop.advance(1300);
    EXPECT_FALSE(panel->shaking());
    EXPECT_EQ(panel->background()->x(), 0);
    EXPECT_EQ(panel->background()->y(), 0);
}

TEST_F(MovesPanelTest, EachBonusMoveAfterTheLevelIsCompletePuffs) {
    auto g = bind(10, Value::object({{"flames", 1}}));
    // Meets the level's one goal directly in the model, so that later falls in the number count as
    // bonus moves.
    g->flamesTotal = 1;
    ASSERT_TRUE(g->levelComplete());
    // One puff per change and not per move: the fall from 10 to 3 makes one, the step to 2 a
    // second. 2 of 10 would blink in normal play but doesn't once the level is complete.
    panel->setValue(3, 10);
    EXPECT_EQ(pending(), 1u);
    EXPECT_FALSE(panel->pulse());
    panel->setValue(2, 10);
    EXPECT_EQ(pending(), 2u);
    EXPECT_FALSE(panel->shaking());
}

// ---- Objectives --------------------------------------------------------------------------------

class ObjectivesTest : public gamescreen::PanelFixture {
protected:
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& o : panel->objectives()) out.push_back(o->label()->text());
        return out;
    }
    std::shared_ptr<VGameObjectives> panel = std::make_shared<VGameObjectives>(host);
};

TEST_F(ObjectivesTest, OneObjectivePerGoalInTheFixedOrder) {
    // The goals are given in another order than expected, to show that the panel's order is fixed:
    // ice, flames, bubbles, picks, then drops. A count of −1 means every gem of that kind and has
    // no number to show.
    panel->setup(level(20, Value::object({{"drops", Value::object({{"fly", 2}})},
                                          {"picks", Value::object({{"red", 12}, {"nosuchkind", -1}})},
                                          {"bubbles", 4},
                                          {"flames", 3},
                                          {"ice", 15}})));
    EXPECT_EQ(labels(), (std::vector<std::string>{"x15", "x3", "x4", "x12", "", "x2"}));
    const auto& o = panel->objectives();
    EXPECT_EQ(o[0]->icon()->texture(), host->gridTexture("cell_ice_broken"));
    EXPECT_EQ(o[3]->icon()->texture(), host->gridTexture("gem_red"));
    // A kind without a picture of its own falls back to the general gem.
    EXPECT_EQ(o[4]->icon()->texture(), host->gridTexture("gem_any"));
    EXPECT_FALSE(o[0]->mark()->visible());
    // A portrait row of 170 × 40 objectives without gaps.
    EXPECT_EQ(panel->layoutWidth(), 6u * 170);
    EXPECT_EQ(panel->layoutHeight(), 40u);
    // Objectives are placed by their centres, so the second stands one and a half widths along, at
    // 255 px.
    EXPECT_EQ(o[1]->x(), 1.5 * 170);
    EXPECT_EQ(o[1]->y(), 20);
    panel->setOrientation("landscape");
    EXPECT_EQ(panel->layoutWidth(), 120u);
    EXPECT_EQ(panel->layoutHeight(), 6u * 105);
    EXPECT_EQ(o[1]->x(), 0);
    EXPECT_EQ(o[1]->y(), 115 * 1.5);
    EXPECT_EQ(o[1]->label()->x(), 60);
    EXPECT_EQ(o[1]->label()->y(), 85);

    // Without a language object the number appears ungrouped. A level without goals gets one
    // objective, the lowest star score of 1000.
    host->lang = nullptr;
    panel->setup(level(20));
    EXPECT_EQ(labels(), std::vector<std::string>{"1000"});
}

TEST_F(ObjectivesTest, TheSetValueTable) {
    struct Case {
        const char* name;
        double value, max;
        bool cross;
        const char* label;
        const char* state;  // "" for none
        bool sound;
    };
    // With a maximum of −1 the value is the number of gems left, so success comes at 0. Otherwise
    // the label is capped at the goal, and 12 of 10 reads 10/10. The cross flag marks a missed
    // goal as a failure; on a met goal it doesn't change the mark but keeps the sound from
    // playing.
    const Case cases[] = {
        {"beyond its goal", 12, 10, false, "10/10", "success", true},
        {"short of its goal", 4, 10, false, "4/10", "", false},
        {"short, crossed", 4, 10, true, "4/10", "failure", false},
        {"met, crossed: no sound", 10, 10, true, "10/10", "success", false},
        {"every gem, some left", 3, -1, false, "3", "", false},
        {"every gem, none left", 0, -1, false, "0", "success", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        // A new objective for each case, since the state reached in one would affect the sound and
        // mark of the next.
        VGameObjective objective(host, host->gridTexture("gem_any"), "x");
        objective.setOrientation("portrait");
        objective.setValue(c.value, c.max, c.cross);
        EXPECT_EQ(objective.label()->text(), c.label);
        EXPECT_EQ(objective.state().value_or(""), c.state);
        EXPECT_EQ(objective.mark()->visible(), *c.state != '\0');
        EXPECT_EQ(sounds.size(), c.sound ? 1u : 0u);
    }
}

// The score objective shows the score and the minimum with digit grouping; goals already met when
// the panel binds show their mark at once, with the objective sound.
TEST_F(ObjectivesTest, TheScoreObjectiveGroupsDigitsAndMetGoalsShowAtBinding) {
    // The separators come from the language object, which the panel reads through the host, so it
    // has to be in place before setup().
    host->lang = std::make_shared<lib::Lang>(
        "en", Value::object({{"lib.number.decimal", "."}, {"lib.number.separator", ","}}));
    auto l = level(20);
    l->levelData->scores = {5000, 6000, 7000};
    panel->setup(l);
    EXPECT_EQ(labels(), std::vector<std::string>{"5,000"});
    auto g = play(l);
    // The score is set before the panel is bound, so 1,250 has to appear without a score signal.
    g->setScore(1250);
    panel->setupGame(g, nullptr);
    EXPECT_EQ(labels(), std::vector<std::string>{"1,250/5,000"});
    EXPECT_FALSE(panel->objectives()[0]->mark()->visible());
    // Reaching the minimum exactly is enough for success.
    g->setScore(5000);
    panel->updateObjectives(g, false, 0.7);
    EXPECT_EQ(panel->objectives()[0]->state().value_or(""), "success");
    EXPECT_EQ(sounds.size(), 1u);

    sounds.clear();
    auto everyBlue = level(20, Value::object({{"picks", Value::object({{"blue", -1}})}}));
    panel->clearup();
    panel->setup(everyBlue);
    // Nothing of the wanted kind is left on the board, so the goal counts as met at binding, with
    // one sound.
    panel->setupGame(play(everyBlue), nullptr);  // no blue gem on the board
    EXPECT_EQ(labels(), std::vector<std::string>{"0"});
    EXPECT_TRUE(panel->objectives()[0]->mark()->visible());
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(ObjectivesTest, AnEveryGemGoalRisesWithoutAPulseAndSucceedsAgainAtZero) {
    auto objective = std::make_shared<VGameObjective>(host, host->gridTexture("gem_any"), "");
    stage->addChild(objective);
    objective->setOrientation("portrait");
    // The icon's scale at rest, against which the pulse is measured.
    const double rest = objective->defaultScale();
    objective->setValue(0, -1, false, 0.7);
    EXPECT_EQ(objective->state().value_or(""), "success");
    // The middle of the 0.7 s pulse, where the icon is at 1.6 times its resting scale.
    loop.advance(350);
    EXPECT_NEAR(objective->icon()->scaleX(), 1.6 * rest, 1e-9);
    loop.advance(400);
    EXPECT_DOUBLE_EQ(objective->icon()->scaleX(), rest);
    // Gems of the kind are back on the board, so success is withdrawn. The icon must still be at
    // its resting scale halfway through, where a pulse would peak.
    objective->setValue(4, -1, false, 0.7);
    EXPECT_FALSE(objective->mark()->visible());
    loop.advance(350);
    EXPECT_DOUBLE_EQ(objective->icon()->scaleX(), rest);
    sounds.clear();
    objective->setValue(0, -1, false, 0.7);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(objective->mark()->visible());
    EXPECT_DOUBLE_EQ(objective->mark()->scaleX(), 2);  // zooms in
}

TEST_F(ObjectivesTest, RemovedGemsAndIceFlyToTheirObjectives) {
    // A complete screen and not the bare panel: the flight starts at a board cell, and the screen
    // knows where that cell lies.
    auto vgame = std::make_shared<tesselgrove::VGame>(host);
    vgame->init();
    stage->addChild(vgame);
    screen(720, 1280, "portrait");
    auto l = level(20, Value::object({{"picks", Value::object({{"red", 5}})},
                                      {"drops", Value::object({{"fly", 2}})},
                                      {"ice", 3}}));
    auto g = play(l);
    vgame->setup(g, [](const auto&) {}, [] {});
    const auto& panel = *vgame->vobjectives();
    // In the fixed order: ice, the pick, then the drop.
    ASSERT_EQ(panel.objectives().size(), 3u);
    const auto& ice = *panel.objectives()[0];
    const auto& red = *panel.objectives()[1];
    const auto& fly = *panel.objectives()[2];
    const auto gem = [&g](const char* type, int flames = 0) {
        auto gem = std::make_shared<tesselgrove::Gem>();
        gem->setType(type);
        gem->flames = flames;
        gem->gridX = 4;
        gem->gridY = 4;
        gem->setGame(g);
        return gem;
    };
    // A flaming red gem goes nowhere: the level has no flames objective.
    g->grid->signalObjectiveGems.dispatch({gem("red"), gem("red"), gem("red"), gem("red"),
                                           gem("fly"), gem("red", 1)},
                                          0.1);
    auto cell = std::make_shared<tesselgrove::GridCell>();
    cell->gridX = 0;
    cell->gridY = 0;
    g->grid->signalObjectiveCells.dispatch({cell}, 0);
    // Icons (3), labels and marks plus the flying images.
    EXPECT_EQ(red.numChildren(), 3 + 4);
    EXPECT_EQ(fly.numChildren(), 3 + 1);
    EXPECT_EQ(ice.numChildren(), 3 + 1);
    // Flying images are inserted below the icon, so index 0 is one of them.
    const auto& flying = *red.getChildAt(0);
    EXPECT_FALSE(flying.visible());
    // Starts at the gem's cell on the screen, in the objective's coordinates.
    const rt::Point start =
        red.globalToLocal(vgame->localToGlobal(rt::Point(vgame->toPixelsX(4), vgame->toPixelsY(4))));
    EXPECT_NEAR(flying.x(), start.x, 1e-9);
    EXPECT_NEAR(flying.y(), start.y, 1e-9);
    loop.advance(200);
    EXPECT_TRUE(flying.visible());
    loop.advance(1500);
    EXPECT_FALSE(flying.visible());
    // The image ends hidden at the icon.
    EXPECT_NEAR(flying.x(), red.icon()->x(), 1e-9);
    EXPECT_EQ(red.pool().length(), 4u);  // the pool made the fourth
}

// Each gem flies to the first objective that fits: flames, then its drop, then bubbles, then its pick.
TEST_F(ObjectivesTest, FlyInRoutingTable) {
    auto vgame = std::make_shared<tesselgrove::VGame>(host);
    vgame->init();
    auto l = level(20, Value::object({{"flames", 2},
                                      {"bubbles", 2},
                                      {"picks", Value::object({{"red", 5}})},
                                      {"drops", Value::object({{"fly", 2}})}}));
    auto g = play(l);
    vgame->setup(g, [](const auto&) {}, [] {});
    const auto& objectives = vgame->vobjectives()->objectives();
    ASSERT_EQ(objectives.size(), 4u);  // flames, bubbles, red, fly
    struct Case {
        const char* name;
        const char* type;
        int flames, gravity;
        std::size_t objective;
    };
    // The last number is an index into flames 0, bubbles 1, red 2, fly 3; a gravity of −1 puts the
    // gem in a bubble. The two bubble cases show the precedence: the droppable goes to its drop at
    // 3, while the red gem goes to bubbles at 1 and not to its pick at 2.
    const Case cases[] = {
        {"a flaming pick gem", "red", 1, 0, 0},
        {"a flaming droppable", "fly", 1, 0, 0},
        {"a droppable in a bubble", "fly", 0, -1, 3},
        {"a pick gem in a bubble", "red", 0, -1, 1},
        {"a plain pick gem", "red", 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Images from earlier cases may still hang on the objectives, since the loop isn't
        // advanced, so children are compared with the count taken just before.
        std::vector<int> before;
        for (const auto& o : objectives) before.push_back(o->numChildren());
        auto gem = std::make_shared<tesselgrove::Gem>();
        gem->setType(c.type);
        gem->flames = c.flames;
        gem->gravity = c.gravity;
        gem->setGame(g);
        g->grid->signalObjectiveGems.dispatch({gem}, 0);
        // Checks the other objectives too, so that a gem sent to two places fails.
        for (std::size_t i = 0; i < objectives.size(); ++i)
            EXPECT_EQ(objectives[i]->numChildren(), before[i] + (i == c.objective ? 1 : 0)) << i;
    }
}

// ---- Instruction card --------------------------------------------------------------------------

class InstructionCardTest : public gamescreen::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        card = std::make_shared<tesselgrove::VGameInstructions>(host);
        stage->addChild(card);
    }
    std::shared_ptr<tesselgrove::VGameInstructions> card;
};

TEST_F(InstructionCardTest, TheStartCardWithAndWithoutARecipe) {
    auto l = level(20, Value::object({{"ice", 4}}));
    // The part before the dash names the recipe: "cake-3" below uses recipes/cake. With no picture
    // for the name, the card shows the ordinary face and the tighter layout.
    l->levelData->mission = "nosuchrecipe-1";
    card->start(play(l));
    EXPECT_EQ(card->face()->texture(), assets->getAltasTexture("main", "granny_normal"));
    EXPECT_EQ(card->objectives()->y(), 210);
    EXPECT_EQ(card->text()->y(), 38);
    EXPECT_EQ(card->text()->text(), "level.type.cells.instructions");
    EXPECT_EQ(card->pivotX(), 320);

    rt::VirtualLoop loading;
    // The picture must have been loaded by the time start() looks for it, or the card would take
    // the ordinary face again.
    assets->loadTexture("recipes/cake");
    loading.runAll();
    l->levelData->mission = "cake-3";
    card->start(play(l));
    const auto& face = *card->face();
    EXPECT_EQ(face.texture(), assets->getTexture("recipes/cake"));
    EXPECT_EQ(face.x(), 320);
    // Negative, so the recipe stands above the card's top edge by 15 % of the background's height;
    // the text and objectives move down in return.
    EXPECT_DOUBLE_EQ(face.y(), -0.15 * card->backgroundHeight());
    EXPECT_EQ(card->objectives()->y(), 250);
    EXPECT_EQ(card->text()->y(), 70);

    // No move was made and the ice goal is open, so this is the failure text with the angry face.
    card->end(play(l));
    EXPECT_EQ(card->face()->texture(), assets->getAltasTexture("main", "granny_angry"));
    EXPECT_EQ(card->text()->text(), "game.end.failure\nlevel.type.cells.failure");
    EXPECT_EQ(card->text()->y(), 38);  // the start card's objectives are still up
}

TEST_F(InstructionCardTest, ShowSlidesInHoldsAndSlidesOut) {
    lib::Promise shown = card->show(5, 360, 640);
    // The card enters from 100 px below its place and, at the end of the test, has left to 100 px
    // above it, 540.
    EXPECT_EQ(card->y(), 740);
    EXPECT_EQ(card->alpha(), 0);
    loop.advance(500);
    EXPECT_EQ(card->y(), 640);
    EXPECT_EQ(card->alpha(), 1);
    loop.advance(4490);
    // 4990 ms in. The 5 s include both slides, so the promise resolves when the card is gone and
    // not when it starts to leave.
    EXPECT_FALSE(shown.completed());
    loop.advance(20);
    EXPECT_TRUE(shown.resolved());
    EXPECT_FALSE(card->visible());
    EXPECT_EQ(card->y(), 540);

    // The end card has no objectives list.
    card->end(play(level(20)));
    EXPECT_EQ(card->objectives(), nullptr);
    EXPECT_EQ(card->text()->y(), 70);
}

TEST_F(InstructionCardTest, ATouchEndsTheCardInAFastTransition) {
    card->start(play(level(20, Value::object({{"ice", 4}}))));
    lib::Promise shown = card->show(5, 360, 640);
    loop.advance(1000);
    // A touch began and ended on the card one second into its five. The card then leaves within
    // 300 ms: the promise is still open at 290 and resolved at 310.
    stage->touchProcessor().update(1, rt::TouchPhase::Began, 360, 640);
    stage->touchProcessor().update(1, rt::TouchPhase::Ended, 360, 640);
    loop.advance(290);
    EXPECT_FALSE(shown.completed());
    loop.advance(20);
    EXPECT_TRUE(shown.resolved());
    EXPECT_EQ(card->objectives(), nullptr);  // removed once the card has gone
}

// A card shown over a pending one settles the earlier promise and cancels its hide, so the new
// card stays for its own time.
TEST_F(InstructionCardTest, ACardOverAPendingCardSettlesItAndCancelsItsHide) {
    lib::Promise first = card->show(5, 360, 640);
    loop.advance(4000);
    // Left alone, the first card would hide at 5000 ms. The second is shown at 4000 for 3 s, so it
    // has to be fully opaque at 5500 and done just after 7000.
    lib::Promise second = card->show(3, 360, 640);
    EXPECT_TRUE(first.resolved());
    EXPECT_FALSE(second.completed());
    loop.advance(1500);  // past the first card's end
    EXPECT_TRUE(card->visible());
    EXPECT_EQ(card->alpha(), 1);
    EXPECT_FALSE(second.completed());
    loop.advance(1510);
    EXPECT_TRUE(second.resolved());
}

}  // namespace
