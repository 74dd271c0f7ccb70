/*
 * Plays the kill effects on their own, without a grid, and checks where their images are at chosen
 * moments and when they report their end. Small subclasses open up the images an effect keeps to
 * itself. The fixture's record() makes a callback that counts completions and notes which effect
 * it was given, while advancing the loop moves the animations on. Several tests replay one effect
 * object, since an effect must start afresh however its last run left it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "support/game/BoardEffectsFixture.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/animations/VKillBombAnimation.h"
#include "tesselgrove/view/game/animations/VKillBoxAnimation.h"
#include "tesselgrove/view/game/animations/VKillKnifeAnimationPN.h"
#include "tesselgrove/view/game/animations/VKillPanAnimation.h"
#include "tesselgrove/view/game/animations/VKillPlateAnimation.h"
#include "tesselgrove/view/game/animations/VKillTickingAnimation.h"
#include "tesselgrove/view/game/animations/VKillWrapperAnimation.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {

using namespace tesselgrove;

// The effect's images, for the checks below.
struct Box : VKillBoxAnimation {
    // An index other than 0 or 1 gives the third piece, so callers keep to 0, 1 and 2.
    std::shared_ptr<rt::Image> part(int i) const { return i == 0 ? _part1 : i == 1 ? _part2 : _part3; }
};
struct Plate : VKillPlateAnimation {
    std::shared_ptr<rt::Image> part(int i) const { return i == 0 ? _part1 : _part2; }
};
// The inherited constructor takes the null grid, and the accessors hand out references, so the
// checks read the live images.
struct Knife : VKillKnifeAnimationPN {
    using VKillKnifeAnimationPN::VKillKnifeAnimationPN;
    const std::shared_ptr<rt::Image>& knife() const { return _knife; }
    const std::shared_ptr<rt::Image>& light() const { return _light; }
};
struct Pan : VKillPanAnimation {
    using VKillPanAnimation::VKillPanAnimation;
    const std::shared_ptr<rt::Image>& pan() const { return _pan; }
};

using KillEffectsTest = boardeffects::BoardEffectsFixture;

// A case starts its effect with the callback it is given and returns it, so the fixture can
// compare the effect handed to the callback with the one that was played. The end is counted from
// the play: the bomb given 0.4 s ends at 1.2 s and the pan at 0.8 s, while box, plate and knife
// end at the time they are given.
TEST_F(KillEffectsTest, EachEffectCompletesOnceWithItselfAtItsEnd) {
    struct Case {
        const char* name;
        // Makes the effect, starts it with `done`, returns it.
        std::function<std::shared_ptr<VAnimation>(VAnimation::Done)> play;
        double end;  // seconds
    };
    const Case cases[] = {
        {"box", [](auto done) { auto a = std::make_shared<VKillBoxAnimation>(); a->play(0.8, done); return a; }, 0.8},
        {"plate", [](auto done) { auto a = std::make_shared<VKillPlateAnimation>(); a->play(0.6, done); return a; }, 0.6},
        {"bomb: three times its time",
         [](auto done) { auto a = std::make_shared<VKillBombAnimation>(nullptr); a->play(0.4, done); return a; }, 1.2},
        {"knife: its time",
         [](auto done) {
             auto a = std::make_shared<VKillKnifeAnimationPN>(nullptr);
             a->playLine(0, 0, 3, 0.64, done);
             return a;
         },
         0.64},
        {"pan: twice its time",
         [](auto done) {
             auto a = std::make_shared<VKillPanAnimation>(nullptr);
             // The pan is set up by init before it is played, here and in the test of its
             // movement.
             a->init();
             a->playAt(4, 4, 0.4, done);
             return a;
         },
         0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectCompletesOnceAt(c.end, c.play);
    }
}

TEST_F(KillEffectsTest, BasesShowNothingAndTheWrapperBaseCompletesAtOnce) {
    auto base = std::make_shared<VAnimation>();
    base->play(0.1, record());
    auto knife = std::make_shared<VKillKnifeAnimation>(nullptr);
    knife->playLine(0, 1, 1, 0.1, record());
    loop.advance(1000);
    // Both were asked for 0.1 s and had a whole second, so the base classes do not call back at
    // all; a subclass that leaves play or playLine as it is would never report its end.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(base->numChildren() + knife->numChildren(), 0);

    auto wrapper = std::make_shared<VKillWrapperAnimation>(nullptr);
    wrapper->playAt(2, 2, 0.5, record());
    EXPECT_EQ(completions, 1);  // within the call
    EXPECT_EQ(completedWith, wrapper.get());
    EXPECT_EQ(wrapper->numChildren(), 0);
}

TEST_F(KillEffectsTest, TickingExplosionWaitsBangsGrowsAndCompletesWithNoArgument) {
    auto explosion = std::make_shared<VKillTickingAnimation>();
    ASSERT_NE(explosion->flame->texture(), nullptr);  // the package has the picture
    int done = 0;
    // A scale other than 0 beforehand shows that the play itself hides the flame for the waiting
    // time.
    explosion->flame->setScale(2);
    explosion->playDelayed(0.4, [&] { ++done; }, 1.2);
    EXPECT_EQ(explosion->flame->scaleX(), 0);
    // The moments checked are 1.19 s (silent and hidden), 1.21 s (the bang), 1.32 s (full size),
    // 1.58 s (not yet done) and 1.62 s (done). The end is thus the 1.2 s delay plus the 0.4 s of
    // the explosion.
    loop.advance(1190);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(explosion->flame->scaleX(), 0);
    loop.advance(20);
    EXPECT_EQ(played(), std::vector<std::string>{AssetHelper::SOUND_BANG});
    loop.advance(110);  // 1.32 s: fully grown
    EXPECT_NEAR(explosion->flame->scaleX(), 3, 0.01);
    loop.advance(260);
    EXPECT_EQ(done, 0);
    loop.advance(40);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(explosion->flame->scaleX(), 0);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(KillEffectsTest, BrokenPiecesTravelAWholeNumberOfPixelsWithinACellAndReplayFromTheStart) {
    auto box = std::make_shared<Box>();
    auto plate = std::make_shared<Plate>();
    // The same two effects are played six times, because the distance a piece travels may differ
    // from play to play and must stay in range each time.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        box->play(0.6, record());
        plate->play(0.6, record());
        loop.advance(5);
        // The last round left alpha at 0, so a high value 5 ms into the play can come only from a
        // reset.
        for (int i = 0; i < 3; ++i) EXPECT_GT(box->part(i)->alpha(), 0.9);  // set again by the play
        loop.advance(700);
        for (int i = 0; i < 3; ++i) {
            // The whole number is the length of the path, not x or y: a piece may end at a
            // fractional position and still be, say, 50 px from its start. The range runs from
            // half a cell to a full one of 70 px.
            const double d = std::hypot(box->part(i)->x(), box->part(i)->y());
            EXPECT_NEAR(d, std::round(d), 1e-6);
            EXPECT_GE(std::round(d), 35);
            EXPECT_LE(std::round(d), 70);
            EXPECT_EQ(box->part(i)->alpha(), 0);
            EXPECT_EQ(box->part(i)->scaleX(), 1.6);
        }
        for (int i = 0; i < 2; ++i) {
            const double d = std::hypot(plate->part(i)->x(), plate->part(i)->y());
            EXPECT_NEAR(d, std::round(d), 1e-6);
            EXPECT_GE(std::round(d), 35);
            EXPECT_LE(std::round(d), 70);
            // Both pieces fall: down to the left, then down to the right.
            EXPECT_GT(plate->part(i)->y(), 0);
            EXPECT_EQ(plate->part(i)->x() < 0, i == 0);
        }
    }
    // Six rounds of two effects, with one completion for each play.
    EXPECT_EQ(completions, 12);
}

TEST_F(KillEffectsTest, KnifeSweepsRowsLeftToRightAndColumnsTopToBottomWithTheBeamBehind) {
    struct Case {
        double rotation;
        int x, y;
        rt::Point from, to;
        double lightRotation;
    };
    const double pi = std::numbers::pi;
    // A sweep covers its whole line whichever cell it is given: row 2 lies at 2 * 70 + 35 = 175
    // and is crossed from 35 to 595 although x is 5, and column 6 lies at 455 although y is 1.
    const Case cases[] = {
        {0, 5, 2, {35, 175}, {595, 175}, 0},
        {pi / 2, 6, 1, {455, 35}, {455, 595}, pi / 2},
    };
    auto knife = std::make_shared<Knife>(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        knife->playLine(c.rotation, c.x, c.y, 0.64, record());
        EXPECT_EQ(knife->knife()->x(), c.from.x);
        EXPECT_EQ(knife->knife()->y(), c.from.y);
        EXPECT_EQ(knife->light()->scaleX(), 0);
        EXPECT_EQ(knife->light()->scaleY(), 0.2);
        EXPECT_NEAR(knife->light()->rotation(), c.lightRotation, 1e-9);
        loop.advance(320);
        // The line is 595 - 35 = 560 px long, so being past 280 at half time means the knife moves
        // faster at first and slows towards the end.
        EXPECT_GT(std::hypot(knife->knife()->x() - c.from.x, knife->knife()->y() - c.from.y), 280);
        loop.advance(400);
        EXPECT_EQ(knife->knife()->x(), c.to.x);
        EXPECT_EQ(knife->knife()->y(), c.to.y);
        // The scale is relative to the picture's width, so multiplying by it gives the beam's
        // length, which must match the distance swept. Its height has shrunk from 0.2 to 0 by
        // then, which hides it.
        EXPECT_NEAR(knife->light()->scaleX() * knife->light()->texture()->width(), 560, 1e-6);
        EXPECT_EQ(knife->light()->scaleY(), 0);
    }
    EXPECT_EQ(completions, 2);
}

TEST_F(KillEffectsTest, PanPopsUpShakesWithin28PxAndFadesBackAtItsCell) {
    auto pan = std::make_shared<Pan>(nullptr);
    pan->init();
    pan->playAt(2, 3, 0.4, record());
    const double px = VGrid::toPixels(2), py = VGrid::toPixels(3);
    EXPECT_EQ(pan->pan()->scaleX(), 0.3);
    loop.advance(170);
    EXPECT_NEAR(pan->pan()->scaleX(), 1, 0.01);
    bool moved = false;
    // Samples the shake every 10 ms from 0.18 s to 0.37 s. The bounds alone would also pass for a
    // pan that stands still, so `moved` asks for at least one sample off the cell.
    for (int step = 0; step < 20; ++step) {
        loop.advance(10);
        EXPECT_LT(std::abs(pan->pan()->x() - px), 28.0001);
        EXPECT_LT(std::abs(pan->pan()->y() - py), 28.0001);
        moved = moved || pan->pan()->x() != px;
    }
    EXPECT_TRUE(moved);
    // Now at 0.87 s, past the end at twice 0.4 s; the pan must be back exactly on its cell, not
    // where the last shake left it.
    loop.advance(500);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(pan->pan()->x(), px);
    EXPECT_EQ(pan->pan()->y(), py);
    EXPECT_EQ(pan->pan()->alpha(), 0);
    EXPECT_EQ(pan->pan()->scaleX(), 0.5);
}

}  // namespace
