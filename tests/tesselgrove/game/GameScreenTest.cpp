/*
 * Tests the game screen on a stage: its drawing order, binding and unbinding of levels, booster
 * animations, messages, tutorial overlay, cards and board touches. bind() gives the screen a game,
 * and the tests then dispatch that game's signals by hand in place of a running level. Timed
 * effects are checked by advancing the virtual loop to just before and just after the moment they
 * should end. Pixel values rest on the board geometry fixed by the fixture's insets.
 */
#include <gtest/gtest.h>

#include "lib/ui/Image.h"
#include "runtime/display/Stage.h"
#include "support/game/ScreenOnStage.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameBoosters.h"
#include "tesselgrove/view/game/VGameFrame.h"
#include "tesselgrove/view/game/VGameInstructions.h"
#include "tesselgrove/view/game/VGameMenuButton.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {

using tesselgrove::Booster;
using tesselgrove::BoosterSet;
using tesselgrove::Game;
using tesselgrove::VGame;

// The engine's screen over the base frame, which draws nothing and gives the board the room
// the orientation leaves.
class PlainFrameVGame : public VGame {
public:
    using VGame::VGame;

protected:
    // Replaces the frame the screen would otherwise get, so that board positions follow from
    // screen size and insets alone and not from the size of any picture.
    std::shared_ptr<tesselgrove::VGameFrame> createVFrame() override {
        return std::make_shared<tesselgrove::VGameFrame>(_host);
    }
};

class VGameTest : public gamescreen::ScreenOnStage<PlainFrameVGame> {
protected:
    void SetUp() override {
        // Insets of 45 px at the sides leave a board of 630 px, unscaled, at (45, 325).
        host->spacing.paddingL = host->spacing.paddingR = 45;
        // Runs after the insets are set, so the layout measured by the tests includes them: 720 −
        // 2 · 45 = 630 px for nine cells of 70 px.
        ScreenOnStage::SetUp();
    }
    std::shared_ptr<Game> bind(std::uint32_t level) {
        // Fork unlocks at 0 and the other listed boosters at 99, so the low levels bound here show
        // one booster button, the fork's.
        auto g = game(level, boosters,
                      rt::Value::object(
                          {{"boosterLevels",
                            rt::Value::object({{"moves", 99}, {"fork", 0}, {"knife", 99}, {"sieve", 99}})}}));
        // The callbacks do nothing, as the tests dispatch on the game directly.
        vgame->setup(
            g, [](const std::shared_ptr<Booster>&) {}, [] {});
        return g;
    }
};

TEST_F(VGameTest, ChildrenInTheirDrawingOrder) {
    // Frame, title, moves, boosters, score, board, objectives, three messages, card, overlay, menu.
    ASSERT_EQ(vgame->numChildren(), 13);
    // The casts bring both sides to the same base pointer type, so this compares identity and not
    // content.
    EXPECT_EQ(vgame->getChildAt(0), static_cast<rt::DisplayObject*>(vgame->vframe().get()));
    EXPECT_FALSE(vgame->vframe()->touchable());
    EXPECT_EQ(vgame->getChildAt(1), static_cast<rt::DisplayObject*>(vgame->title().get()));
    EXPECT_EQ(vgame->getChildAt(5), static_cast<rt::DisplayObject*>(vgame->vgrid().get()));
    // The three message pictures take indices 7 to 9 in the order of VGame::MESSAGES, so
    // reordering that list changes which one is drawn on top.
    for (int i = 0; i < 3; ++i) {
        auto* image = vgame->getChildAt(7 + i);
        EXPECT_EQ(image, static_cast<rt::DisplayObject*>(vgame->message(VGame::MESSAGES[i]).get()));
        EXPECT_FALSE(image->visible());
        EXPECT_FALSE(image->touchable());
    }
    EXPECT_EQ(vgame->message("tasty")->texture(), assets->getAltasTexture("grid", "text_tasty"));
    EXPECT_FALSE(vgame->vinstructions()->visible());
    EXPECT_EQ(vgame->getChildAt(12), static_cast<rt::DisplayObject*>(vgame->vmenu().get()));
}

TEST_F(VGameTest, EachLevelIsBoundOnTheSameScreenAndKeepsItsBoosterAnimations) {
    auto first = bind(12);
    EXPECT_EQ(vgame->title()->text(), "12.");
    EXPECT_EQ(vgame->game(), first);
    EXPECT_EQ(vgame->vboosters()->buttons().size(), 1u);

    // Selecting the fork makes its animation visible as the topmost child, above the menu button
    // that was last until then.
    first->signalBoosterSelect.dispatch(boosters->fork);
    auto fork = vgame->boosterAnimation("fork");
    ASSERT_TRUE(fork);
    EXPECT_EQ(vgame->getChildAt(vgame->numChildren() - 1), static_cast<rt::DisplayObject*>(fork.get()));
    EXPECT_TRUE(fork->visible());
    first->signalBoosterCancel.dispatch(boosters->fork);
    loop.advance(710);  // it slides out
    EXPECT_FALSE(fork->visible());
    // Boosters without an animation change nothing on the screen.
    const int children = vgame->numChildren();
    // Select, use and cancel are all sent for boosters that have no animation, to show that none
    // of the three handlers creates one or fails for lack of it.
    for (const auto& b : {boosters->moves, boosters->defuse}) {
        first->signalBoosterSelect.dispatch(b);
        first->signalBoosterUse.dispatch(b, rt::Value::null());
        first->signalBoosterCancel.dispatch(b);
        EXPECT_EQ(vgame->boosterAnimation(*b->type), nullptr);
    }
    EXPECT_EQ(vgame->numChildren(), children);

    // Unbinding empties the booster buttons, hides the tutorial and stops listening to the old
    // game, but keeps the fork's animation: the second level must get the same object back.
    vgame->clearup();
    EXPECT_EQ(vgame->game(), nullptr);
    EXPECT_TRUE(vgame->vboosters()->buttons().empty());
    EXPECT_EQ(tutorial->calls.back(), "hide");
    // The first game outlives the binding because the test still holds it, so a listener left
    // behind would show the fork again here.
    first->signalBoosterSelect.dispatch(boosters->fork);  // no longer heard
    EXPECT_FALSE(fork->visible());

    auto second = bind(13);
    EXPECT_EQ(vgame->title()->text(), "13.");
    second->signalBoosterSelect.dispatch(boosters->fork);
    EXPECT_EQ(vgame->boosterAnimation("fork"), fork);
    EXPECT_TRUE(fork->visible());
    // A use without a tapped gem plays nothing; the fork waits until cancelled.
    second->signalBoosterUse.dispatch(boosters->fork, rt::Value::null());
    loop.advance(3000);
    EXPECT_TRUE(fork->visible());
    second->signalBoosterCancel.dispatch(boosters->fork);
    loop.advance(710);
    EXPECT_FALSE(fork->visible());
}

TEST_F(VGameTest, AMessageZoomsInWithItsSoundThenFadesAndRestartsWhenShownAgain) {
    auto g = bind(1);
    // Set before the message is dispatched, since the picture zooms in to this scale: 1.25 is what
    // the checks below expect once the zoom is over.
    host->hScale = 1.25;
    auto image = vgame->message("delicious");
    // The message lasts 1 s. The sound is still silent at 190 ms and has played by 210 ms, full
    // scale is reached by 310 ms, and at 710 ms the fade has begun.
    g->signalMessage.dispatch("delicious", 1);
    EXPECT_TRUE(image->visible());
    EXPECT_EQ(image->scaleX(), 0);
    EXPECT_EQ(image->x(), 360);
    EXPECT_EQ(image->y(), 640);
    loop.advance(190);
    EXPECT_TRUE(sounds.empty());
    loop.advance(20);
    EXPECT_EQ(sounds, std::vector<std::string>{tesselgrove::AssetHelper::SOUND_MESSAGE});
    loop.advance(100);
    EXPECT_NEAR(image->scaleX(), 1.25, 1e-9);

    // Again within its second: from scale 0, fully opaque.
    loop.advance(400);
    EXPECT_LT(image->alpha(), 1);
    // Sent 710 ms into the first showing. The restart must also cancel the first showing's end, or
    // the picture would vanish about 290 ms from now; it is still visible 600 ms later and gone at
    // 1010 ms.
    g->signalMessage.dispatch("delicious", 1);
    EXPECT_EQ(image->scaleX(), 0);
    EXPECT_EQ(image->alpha(), 1);
    loop.advance(600);
    EXPECT_NEAR(image->scaleX(), 1.25, 1e-9);
    EXPECT_TRUE(image->visible());
    loop.advance(410);
    EXPECT_FALSE(image->visible());
    EXPECT_NEAR(image->alpha(), 0, 1e-9);
    EXPECT_NEAR(image->scaleX(), 2, 1e-9);
    // One sound for each showing, with no repeat from the one that was cut short.
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(VGameTest, TutorialStepsGiveTheOverlayCellsInScreenPixels) {
    bind(1);
    // Cell x's centre lies at 45 + 70 x + 35, cell y's at 325 + 70 y + 35.
    ASSERT_EQ(vgame->vgrid()->x(), 45);
    ASSERT_EQ(vgame->vgrid()->y(), 325);
    struct Case {
        const char* name;
        const char* step;
        std::vector<std::string> calls;
    };
    // Zones include their last cell: columns 2 to 4 of row 3 run from 45 + 70 · 2 = 185 to 45 + 70
    // · 5 = 395, and from 535 to 605 downwards. The move is recorded in cells, at the centre of
    // the first cell of "only": cell 5,1 gives 5.5,1.5. Two cells in one row make it horizontal,
    // two in one column vertical.
    const Case cases[] = {
        {"zone and a horizontal swap",
         R"({"key":"swap","zone":[2,3,4,3],"only":[2,3,3,3],"offsetY":2})",
         {"reset", "zone 185,535 395,605", "move 2.5,3.5 horizontal", "text tutorial.swap @2",
          "show cancel next"}},
        {"a vertical swap",
         R"({"key":"down","only":[5,1,5,2]})",
         {"reset", "move 5.5,1.5 vertical", "text tutorial.down @0", "show cancel next"}},
        {"no swap",
         R"({"key":"look","zone":[0,0,8,8]})",
         {"reset", "zone 45,325 675,955", "move none", "text tutorial.look @0", "show cancel next"}},
        {"no key: nothing shown",
         R"({"zone":[0,0,1,1],"only":[0,0,1,0]})",
         {"reset", "zone 45,325 185,465", "move 0.5,0.5 horizontal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial->calls.clear();
        std::string error;
        auto step = rt::Value::parseJSON(c.step, &error);
        ASSERT_TRUE(step) << error;
        // Two callbacks go in, and the shown steps are recorded as "show cancel next". A step
        // without a key still sets zone and move but gets neither text nor "show".
        vgame->showLevelTutorial(
            *step, [] {}, [] {});
        EXPECT_EQ(tutorial->calls, c.calls);
    }
}

TEST_F(VGameTest, TheBoosterIntroductionPointsAtItsButtonOnly) {
    bind(1);
    // The knife unlocks at 99 and has no button at level 1, so the overlay isn't touched, not even
    // by a reset.
    vgame->showBoosterTutorial("knife");  // no button for it
    EXPECT_TRUE(tutorial->calls.empty());
    vgame->showBoosterTutorial("fork");
    EXPECT_EQ(tutorial->calls,
              (std::vector<std::string>{"reset", "target",
                                        "text tutorial.useBooster\n\nui.boosters.fork.unlocked @4", "show"}));
    // The overlay's target is a weak pointer, hence the lock() before comparing.
    EXPECT_EQ(tutorial->target.lock(), vgame->vboosters()->getBoosterButton("fork"));
}

TEST_F(VGameTest, CardsAtTheScreenCentreAndTheEndWithoutAGame) {
    // Without a bound game there is no card to show, but the promise still has to resolve, or a
    // caller waiting for the end would hang.
    lib::Promise none = vgame->end(2);
    loop.runUntilIdle();
    EXPECT_TRUE(none.resolved());

    auto g = bind(1);
    lib::Promise start = vgame->start(2);
    EXPECT_TRUE(vgame->vinstructions()->visible());
    EXPECT_EQ(vgame->vinstructions()->x(), 360);
    EXPECT_EQ(vgame->vinstructions()->y(), 740);  // slides up from 100 below the centre
    loop.advance(200);
    EXPECT_EQ(vgame->vinstructions()->y(), 640);
    // 1990 ms after the start, just short of the card's 2 s; the next 20 ms take it past them.
    loop.advance(1790);
    EXPECT_FALSE(start.completed());
    loop.advance(20);
    EXPECT_TRUE(start.resolved());
    EXPECT_FALSE(vgame->vinstructions()->visible());

    // The shuffle notice reuses the same card for its own 1.5 s.
    g->signalShuffle.dispatch(1.5);
    EXPECT_EQ(vgame->vinstructions()->text()->text(), "game.shuffle");
    EXPECT_TRUE(vgame->vinstructions()->visible());
    loop.advance(1510);
    EXPECT_FALSE(vgame->vinstructions()->visible());

    lib::Promise lost = vgame->end(1);
    EXPECT_TRUE(vgame->vinstructions()->visible());
    loop.advance(1010);
    EXPECT_TRUE(lost.resolved());
}

TEST_F(VGameTest, BoardTouchesReachTheRunnerInScreenPixels) {
    bind(1);
    std::vector<std::string> touches;
    vgame->signalBoardTouch.add([&touches](rt::TouchPhase phase, double x, double y) {
        touches.push_back(std::to_string(static_cast<int>(phase)) + " " + rt::numberToString(x) + "," +
                          rt::numberToString(y));
    });
    // 80,360 lies 35 px inside the board's corner at 45,325, which is the centre of cell 0,0.
    // 20,20 is left of the board and above it, so two of the three touches arrive.
    stage->touchProcessor().update(1, rt::TouchPhase::Began, 80, 360);
    stage->touchProcessor().update(1, rt::TouchPhase::Ended, 80, 360);
    stage->touchProcessor().update(2, rt::TouchPhase::Began, 20, 20);  // off the board
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0], std::to_string(static_cast<int>(rt::TouchPhase::Began)) + " 80,360");
    // (80 − 45) ÷ 70 and (360 − 325) ÷ 70 are both 0.5, which falls in cell 0.
    EXPECT_EQ(vgame->toCellsX(80), 0);
    EXPECT_EQ(vgame->toCellsY(360), 0);
}

}  // namespace
