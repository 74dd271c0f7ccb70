/*
 * Puts the bar of booster buttons on a stage and checks which buttons a level shows, where they
 * sit, how the stock badge changes and how taps and highlights behave; the last test does the same
 * for the menu button. A test hands the bar a game, built on the fixture's booster set, and a
 * callback that records the selected types. Changes in the set reach the buttons through its
 * signals, which the tests dispatch themselves. Time moves only when a test advances the loop, and
 * a frame listener passes that time on to the stage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "lib/ui/Image.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchPhase.h"
#include "support/game/GameScreenFixture.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/view/game/VGameBooster.h"
#include "tesselgrove/view/game/VGameBoosters.h"
#include "tesselgrove/view/game/VGameMenuButton.h"
#include "tesselgrove/view/ui/TextField.h"

namespace {

using tesselgrove::Booster;
using tesselgrove::BoosterSet;
using tesselgrove::VGameBooster;
using tesselgrove::VGameBoosters;

// A button appears above its number, not at it: moves has 3 and first shows at level 4. The
// boosters with 0 would pass at any level tested here, yet they get no button, because they are
// not used during play.
rt::Value boosterLevels() {
    return rt::Value::object({{"boosterLevels", rt::Value::object({{"moves", 3},
                                                                   {"bomb", 0},
                                                                   {"fork", 11},
                                                                   {"knife", 20},
                                                                   {"duo", 0},
                                                                   {"defuse", 0},
                                                                   {"sieve", 30}})}});
}

class BoosterBarTest : public gamescreen::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        // Frames come every 10 ms, so the moments the tests look at, such as 400 ms, fall on a
        // frame.
        loop.setFrameInterval(10);
        frames = loop.addFrameListener([this](double seconds) { stage->advanceTime(seconds); });
        // The bar has to be on the stage, or neither touches nor frame time would reach its
        // buttons.
        stage->addChild(bar);
    }
    void TearDown() override {
        // The listener captures this fixture and uses its stage, so it is removed before the base
        // class tears down.
        loop.removeFrameListener(frames);
        GameScreenFixture::TearDown();
    }

    // Lists the types in the order of the buttons, so comparing two lists checks the order as
    // well.
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& b : bar->buttons()) out.push_back(b->booster()->type.value_or("?"));
        return out;
    }
    // Press and release at one point with no time between them, using the same touch id so that
    // they form one touch.
    void tap(double x, double y) {
        stage->touchProcessor().update(1, rt::TouchPhase::Began, x, y);
        stage->touchProcessor().update(1, rt::TouchPhase::Ended, x, y);
    }

    std::shared_ptr<BoosterSet> boosters = std::make_shared<BoosterSet>();
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(600, 400);
    std::shared_ptr<VGameBoosters> bar = std::make_shared<VGameBoosters>(host);
    std::vector<std::string> selected;
    VGameBooster::Select select = [this](const std::shared_ptr<Booster>& b) { selected.push_back(*b->type); };
    rt::SlotId frames = 0;
};

TEST_F(BoosterBarTest, ButtonsForTheBoostersOfPlayThatTheLevelUnlocks) {
    struct Case {
        std::uint32_t level;
        std::vector<std::string> types;
    };
    // Each level is one above a threshold, apart from 3, which equals the one for moves and must
    // show nothing.
    const Case cases[] = {
        {3, {}},
        {4, {"moves"}},
        {12, {"moves", "fork"}},
        {21, {"moves", "fork", "knife"}},
        {31, {"moves", "fork", "knife", "sieve"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        bar->setup(game(c.level, boosters, boosterLevels()), select);
        EXPECT_EQ(types(), c.types);
        for (const auto& type : Booster::TYPES) {
            const bool shown = std::find(c.types.begin(), c.types.end(), type) != c.types.end();
            EXPECT_EQ(bar->getBoosterButton(std::string(type)) != nullptr, shown) << type;
        }
        // The same bar serves every case, so it has to be empty before the next setup.
        bar->clearup();
        EXPECT_EQ(bar->numChildren(), 0);
    }
}

TEST_F(BoosterBarTest, ARowInPortraitAndAColumnInLandscape) {
    bar->setup(game(31, boosters, boosterLevels()), select);
    ASSERT_EQ(bar->buttons().size(), 4u);
    // Portrait comes between the two landscape forms, so the bar has to change from column to row
    // and back. Buttons are 100 apart: the third is at 200 on one axis and 0 on the other.
    for (const char* o : {"landscape", "portrait", "landscape_extended"}) {
        SCOPED_TRACE(o);
        bar->setOrientation(o);
        const bool column = std::string(o) != "portrait";
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(bar->buttons()[i]->x(), column ? 0 : 100.0 * i);
            EXPECT_EQ(bar->buttons()[i]->y(), column ? 100.0 * i : 0);
        }
    }
}

TEST_F(BoosterBarTest, TheBadgeFollowsTheStock) {
    bar->setup(game(12, boosters, boosterLevels()), select);
    auto button = bar->getBoosterButton("fork");
    ASSERT_TRUE(button);
    const auto add = assets->getAltasTexture("grid", "booster_state_add");
    const auto stock = assets->getAltasTexture("grid", "booster_state_stock");
    EXPECT_EQ(button->stateIcon()->texture(), add);
    EXPECT_FALSE(button->stateText()->visible());

    // The badge is updated when the signal arrives. With stock it changes picture and shows the
    // number; at 0 the number is hidden again.
    boosters->fork->setQuantity(3);
    boosters->fork->signalQuantityChanged.dispatch();
    EXPECT_EQ(button->stateIcon()->texture(), stock);
    EXPECT_TRUE(button->stateText()->visible());
    EXPECT_EQ(button->stateText()->text(), "3");
    // The badge keeps its centre when it changes picture.
    EXPECT_EQ(button->stateIcon()->pivotX(), std::floor(stock->width() / 2));

    boosters->fork->setQuantity(0);
    boosters->fork->signalQuantityChanged.dispatch();
    EXPECT_EQ(button->stateIcon()->texture(), add);
    EXPECT_FALSE(button->stateText()->visible());

    // Buttons of an earlier level no longer listen to the player's boosters.
    bar->clearup();
    // The test's own pointer keeps the button alive after the bar has dropped it, so its silence
    // towards later signals can be checked.
    EXPECT_TRUE(button->isDisposed());
    boosters->fork->setQuantity(5);
    boosters->fork->signalQuantityChanged.dispatch();
    boosters->fork->signalHighlight.dispatch(true);
    EXPECT_FALSE(button->stateText()->visible());
    EXPECT_FALSE(button->highlighted());
}

// One, two and three digits of stock sit inside their badges.
TEST_F(BoosterBarTest, PictureOfTheStockBadges) {
    // The badge numbers need the fonts before the picture is drawn. The picture check is an
    // EXPECT, so a mismatch still reaches the line that unregisters them.
    gamescreen::registerFonts(*assets);
    boosters->moves->setQuantity(1);
    boosters->fork->setQuantity(12);
    boosters->knife->setQuantity(99);
    boosters->sieve->setQuantity(100);
    bar->setup(game(31, boosters, boosterLevels()), select);
    bar->setOrientation("portrait");
    // With a margin of 10 and steps of 100 the last button starts at 310, inside the picture's
    // width of 430.
    bar->setPosition(10, 10);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*bar, 430, 130, 0x6B4A2E),
                                           testsupport::goldenPath(__FILE__, "booster_stock_badges")));
    gamescreen::unregisterFonts();
}

TEST_F(BoosterBarTest, ATapSelectsOnceWithinTheButtonsLockAndThePressedFaceShows) {
    bar->setup(game(12, boosters, boosterLevels()), select);
    auto fork = bar->getBoosterButton("fork");
    // Taken from the button, as its place depends on the orientation; 20 px in from its corner
    // lands on its face.
    const double x = fork->x() + 20, y = fork->y() + 20;
    tap(x, y);
    EXPECT_EQ(selected, std::vector<std::string>{"fork"});
    // The lock lasts 500 ms from the first tap: 499 is too early and one more is enough. The
    // ignored tap does not restart it, or the third would fail too.
    loop.advance(499);
    tap(x, y);
    EXPECT_EQ(selected.size(), 1u);
    loop.advance(1);
    tap(x, y);
    EXPECT_EQ(selected.size(), 2u);

    // Lets the lock of the last tap run out, as a locked button would not show its pressed face.
    loop.advance(500);
    stage->touchProcessor().update(1, rt::TouchPhase::Began, x, y);
    EXPECT_EQ(fork->background()->texture(), assets->getAltasTexture("grid", "booster_button_down"));
    // A booster button changes picture when pressed and keeps full opacity, even while locked
    // after the release; the menu button shows both states by opacity.
    EXPECT_EQ(fork->alpha(), 1);
    stage->touchProcessor().update(1, rt::TouchPhase::Ended, x, y);
    EXPECT_EQ(fork->background()->texture(), assets->getAltasTexture("grid", "booster_button_up"));
    EXPECT_EQ(fork->alpha(), 1);
}

TEST_F(BoosterBarTest, AHighlightPulsesAfterItsIntroAndStopsAtOnce) {
    bar->setup(game(12, boosters, boosterLevels()), select);
    auto fork = bar->getBoosterButton("fork");
    auto& picture = *fork->image();

    fork->highlight(false);  // nothing to stop
    EXPECT_EQ(picture.scaleX(), 1);

    fork->highlight(true);
    // 400 ms into the intro the picture is at its largest, turned and faded. It counts as
    // highlighted only once the whole second is over.
    loop.advance(400);
    EXPECT_NEAR(picture.scaleX(), 1.6, 1e-9);
    EXPECT_NEAR(picture.rotation(), std::numbers::pi / 8, 1e-9);
    EXPECT_NEAR(picture.alpha(), 0.4, 1e-9);
    EXPECT_FALSE(fork->highlighted());
    loop.advance(600);
    EXPECT_TRUE(fork->highlighted());
    EXPECT_NEAR(picture.rotation(), 0, 1e-9);
    EXPECT_NEAR(picture.alpha(), 1, 1e-9);

    // One cycle a second between 1.0 and 1.3.
    fork->onFrame(0.25);
    // A quarter of a second is a quarter of the cycle, where the sine is 1: 1.15 + 0.15 = 1.3, the
    // top of the pulse.
    EXPECT_NEAR(picture.scaleX(), 1.15 + 0.15 * std::sin(std::numbers::pi / 2), 1e-9);
    fork->highlight(true);  // already on: no second intro
    // Staying between 1.0 and 1.3 shows that the pulse went on; a second intro would grow towards
    // 1.6.
    loop.advance(300);
    EXPECT_GE(picture.scaleX(), 1.0 - 1e-9);
    EXPECT_LE(picture.scaleX(), 1.3 + 1e-9);

    fork->highlight(false);
    EXPECT_EQ(picture.scaleX(), 1);
    // The size is back to 1 in the same call, and half a second of frames must not start the pulse
    // again.
    loop.advance(500);
    EXPECT_EQ(picture.scaleX(), 1);
    EXPECT_FALSE(fork->highlighted());
}

TEST_F(BoosterBarTest, TheMenuButtonShowsItsStateByOpacity) {
    auto menu = std::make_shared<tesselgrove::VGameMenuButton>(host);
    EXPECT_EQ(menu->gear()->texture(), assets->getAltasTexture("grid", "button_menu"));
    int clicks = 0;
    menu->click = [&clicks] {
        ++clicks;
        return rt::Value();
    };
    stage->addChild(menu);
    menu->setPosition(300, 100);
    stage->touchProcessor().update(1, rt::TouchPhase::Began, 310, 110);
    // Three opacities for three states: 0.6 while pressed, 0.3 while locked after the click, and 1
    // once the 500 ms are over.
    EXPECT_EQ(menu->alpha(), 0.6);
    stage->touchProcessor().update(1, rt::TouchPhase::Ended, 310, 110);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(menu->alpha(), 0.3);  // locked for the toolkit's minimum
    loop.advance(500);
    EXPECT_EQ(menu->alpha(), 1);
}

}  // namespace
