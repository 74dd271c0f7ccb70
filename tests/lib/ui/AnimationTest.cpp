/*
 * Plays a pivot shake, a one-time tween and a scale pulse on a virtual loop and samples the
 * display object while time advances. The shake ends by itself and restores the box, while the
 * other two are put back to their starting state by stop(), after which play() begins anew. Frames
 * are 1 ms apart, so lengths can be measured to within a couple of milliseconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "lib/ui/Container.h"
#include "lib/ui/CycledAnimationScale.h"
#include "lib/ui/OnceAnimation.h"
#include "lib/ui/OnceAnimationPivotShake.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "runtime/display/Sprite.h"

namespace {

constexpr double DEG = std::numbers::pi / 180;

struct AnimationTest : ::testing::Test {
    AnimationTest() { loop.setFrameInterval(1); }
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
};

TEST_F(AnimationTest, ShakeSwingsAboutTheCentreForItsLengthAndRestoresExactly) {
    // Each case gives the rotation before the shake and the extremes expected during it; the
    // opposite swing reaches a quarter of the maximum angle, so 5 degrees gives -1.25.
    const struct {
        double time, maxAngle;
        unsigned iterations;
        double before, lengthMs, lowest, highest;
    } cases[] = {
        {0.3, std::numbers::pi / 36, 3, 0, 366.7, -1.25 * DEG, 5 * DEG},
        {1, 15 * DEG, 6, 0, 816.7, -15 * DEG / 4, 15 * DEG},
        // Rotated beforehand: the first swing goes down to +5 degrees and comes back.
        {0.3, std::numbers::pi / 36, 3, 0.2, 366.7, -1.25 * DEG, 0.2},
    };
    for (const auto& c : cases) {
        auto box = std::make_shared<lib::Container>();
        box->resize(41, 20);
        box->setPosition(100.25, 50);
        box->setPivotX(3.5);
        box->setPivotY(4);
        box->setRotation(c.before);
        lib::OnceAnimationPivotShake shake(box, c.time, c.maxAngle, c.iterations);
        const double start = loop.now();
        auto timeline = shake.play();
        double lowest = c.before, highest = c.before;
        bool centred = false;
        // The limit of 2000 ms ends the loop even if the shake does not.
        while (shake.playing() && loop.now() - start < 2000) {
            loop.advance(1);
            // The box is already restored after the last step, so that step is not sampled.
            if (!shake.playing()) break;
            lowest = std::min(lowest, box->rotation());
            highest = std::max(highest, box->rotation());
            // The pivot moves to half of 41 by 20, rounded down, and the position shifts by the
            // same amount so that the box does not jump: x becomes 116.75 and y 56.
            centred = centred || (box->pivotX() == 20 && box->pivotY() == 10 &&
                                  box->x() == 100.25 - 3.5 + 20 && box->y() == 50 - 4 + 10);
        }
        EXPECT_NEAR(loop.now() - start, c.lengthMs, 2) << c.iterations;
        EXPECT_TRUE(centred);
        EXPECT_NEAR(lowest, c.lowest, 1e-4);
        EXPECT_NEAR(highest, c.highest, 1e-4);
        EXPECT_TRUE(timeline->killed());
        EXPECT_EQ(box->x(), 100.25);
        EXPECT_EQ(box->y(), 50);
        EXPECT_EQ(box->pivotX(), 3.5);
        EXPECT_EQ(box->pivotY(), 4);
        EXPECT_EQ(box->rotation(), c.before);
    }
}

TEST_F(AnimationTest, ShakePlayedAgainWhileRunningKeepsItsTimeline) {
    lib::OnceAnimationPivotShake shake(sprite);
    auto first = shake.play();
    loop.advance(200);
    EXPECT_EQ(shake.play(), first);
    loop.advance(160);
    // Now 360 ms after the first play(); a restart at 200 would still be running at 370.
    EXPECT_TRUE(shake.playing());
    loop.advance(10);
    EXPECT_FALSE(shake.playing());
}

TEST_F(AnimationTest, StopPutsTheFromStateEvenWithoutPlay) {
    lib::OnceAnimation a(sprite, {{"x", 3}, {"alpha", 0.5}}, {{"x", 10}});
    a.stop();
    EXPECT_EQ(sprite->x(), 3);
    EXPECT_EQ(sprite->alpha(), 0.5);
    EXPECT_FALSE(a.playing());

    lib::OnceAnimation bad(sprite, {{"width", 3}}, {});
    // The unsupported key is reported when stop() applies it, not by the constructor.
    EXPECT_THROW(bad.stop(), rt::Thrown);
}

TEST_F(AnimationTest, OnceRunsOnceStaysFinishedUntilStopAndPausesOnTheSpot) {
    lib::OnceAnimation a(sprite, {{"x", 0}}, {{"x", 100}}, 0.5, rt::Ease::linear);
    a.play();
    loop.advance(250);
    EXPECT_NEAR(sprite->x(), 50, 1);
    a.pause();
    EXPECT_FALSE(a.playing());
    const double paused = sprite->x();
    loop.advance(300);
    EXPECT_EQ(sprite->x(), paused);
    a.play();
    loop.advance(300);
    EXPECT_EQ(sprite->x(), 100);
    // Reaching the end does not clear playing().
    EXPECT_TRUE(a.playing());

    // A second play resumes the finished tween: nothing moves.
    sprite->setX(7);
    a.play();
    loop.advance(300);
    EXPECT_EQ(sprite->x(), 7);

    a.stop();
    EXPECT_EQ(sprite->x(), 0);
    a.play();
    loop.advance(600);
    EXPECT_EQ(sprite->x(), 100);
}

TEST_F(AnimationTest, ScalePulseTakesNewScalesOnlyAfterStop) {
    sprite->setScale(3);
    lib::CycledAnimationScale pulse(sprite, 1, 1.1, 0.5);
    EXPECT_EQ(sprite->scaleX(), 1);
    pulse.play();
    loop.advance(500);
    EXPECT_NEAR(sprite->scaleX(), 1.1, 1e-3);
    pulse.setToScale(1.5);
    pulse.setFromScale(0.8);
    loop.advance(500);
    // At 1000 and 1500 ms the pulse still uses 1 and 1.1, because the new scales wait for stop().
    EXPECT_NEAR(sprite->scaleY(), 1, 1e-3);
    loop.advance(500);
    EXPECT_NEAR(sprite->scaleY(), 1.1, 1e-3);
    EXPECT_TRUE(pulse.playing());

    pulse.stop();
    EXPECT_EQ(sprite->scaleX(), 0.8);
    EXPECT_EQ(sprite->scaleY(), 0.8);
    pulse.play();
    loop.advance(500);
    EXPECT_NEAR(sprite->scaleX(), 1.5, 1e-3);
    // Halfway back, the sine ease-in-out is at the middle.
    loop.advance(250);
    // The middle of 0.8 and 1.5 is 1.15.
    EXPECT_NEAR(sprite->scaleX(), 1.15, 1e-2);
}

}  // namespace
