/*
 * Drives a pannable, zoomable surface with hand-made touches, direct calls and wheel input, and
 * compares its position and scale with worked values. The content is 1000 by 2000 on a 500 by 500
 * stage, so a scale of 0.5 fits the width exactly and still overflows in height. Several tests
 * start there, after detectScaleBounds has set the lower limit. Time moves only when a test
 * advances the virtual loop, which makes tweens and the idle wait repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "lib/ui/PanSprite.h"
#include "runtime/Loop.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"

namespace {

// Counts idle callbacks after running the base handler, and re-exports the two bounds functions so
// that tests can call them directly.
struct Surface : lib::PanSprite {
    int idles = 0;
    void onIdle() override {
        lib::PanSprite::onIdle();
        ++idles;
    }
    using lib::PanSprite::inBoundsX;
    using lib::PanSprite::inBoundsY;
};

struct PanSpriteTest : ::testing::Test {
    PanSpriteTest() {
        loop.setFrameInterval(10);
        stage->addChild(surface);
        surface->addChild(content);
    }
    // Both positions are filled in because pans and pinches come from the difference between them.
    // The target is the content, so the surface has to react to events sent to its child.
    rt::Touch touch(int id, rt::TouchPhase phase, double x0, double y0, double x1, double y1) {
        rt::Touch t;
        t.id = id;
        t.phase = phase;
        t.previousGlobalX = x0, t.previousGlobalY = y0;
        t.globalX = x1, t.globalY = y1;
        t.setTarget(content);
        return t;
    }
    void send(std::vector<rt::Touch> touches) {
        rt::TouchEvent e(std::move(touches));
        content->dispatchEvent(e);
    }
    // Declared first, so it is destroyed after the stage and the surface.
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(500, 500);
    std::shared_ptr<Surface> surface = std::make_shared<Surface>();
    std::shared_ptr<rt::Quad> content = std::make_shared<rt::Quad>(1000, 2000);
};

TEST_F(PanSpriteTest, PositionBoundsForWideAndNarrowContent) {
    surface->setPadding(10);
    // At scale 1 the lower limit is 500 - 10 - 1000 = -510. At 0.2 the content is 200 wide, so x
    // may run from 10 to 500 - 10 - 200 = 290.
    const struct {
        double x, scale, expected;
    } cases[] = {
        {20, 1, 10},      // wide: no more than the padding at the left
        {-600, 1, -510},  // nor at the right
        {-100, 1, -100},
        {0, 0.2, 10},     // narrow (200 wide): kept inside with margins
        {400, 0.2, 290},
        {100, 0.2, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(surface->inBoundsX(c.x, c.scale), c.expected) << c.x << " " << c.scale;
    // Heights: 2000 at 0.1 is 200 tall, narrow.
    EXPECT_EQ(surface->inBoundsY(400, 0.1), 290);
}

TEST_F(PanSpriteTest, ScaleBoundsCoverTheAreaAndClamp) {
    surface->setScale(3);
    EXPECT_EQ(surface->scale(), 1);
    surface->setScale(0.7);
    surface->detectScaleBounds();
    EXPECT_EQ(surface->scale(), 0.7);
    surface->setScale(0.1);
    EXPECT_EQ(surface->scale(), 0.5);  // 500 / 1000 covers the width
    surface->setScale(NAN);
    EXPECT_EQ(surface->scale(), 0.5);

    // At the minimum the width fits exactly: only vertical pans move.
    surface->panTo(-300, -300);
    EXPECT_EQ(surface->x(), 0);
    EXPECT_EQ(surface->y(), -300);
    const rt::Rectangle& v = surface->viewport();
    // 300 units on screen are 300 / 0.5 = 600 units of content.
    EXPECT_EQ(v.y, 600);
    EXPECT_EQ(v.width, 1000);
}

TEST_F(PanSpriteTest, PinchAddsTheDistanceRatioAndSkipsCoincidentTouches) {
    surface->detectScaleBounds();
    surface->setScale(0.5);
    // The distance grows from 100 to 110, a ratio of 1.1. The excess of 0.1 is added to 0.5;
    // multiplying would give 0.55.
    send({touch(1, rt::TouchPhase::Moved, 100, 100, 95, 100), touch(2, rt::TouchPhase::Moved, 200, 100, 205, 100)});
    EXPECT_NEAR(surface->scale(), 0.6, 1e-12);

    const double x = surface->x(), y = surface->y(), s = surface->scale();
    // Both fingers were at the same point before, so the ratio would have a zero divisor.
    send({touch(1, rt::TouchPhase::Moved, 100, 100, 90, 100), touch(2, rt::TouchPhase::Moved, 100, 100, 110, 100)});
    EXPECT_EQ(surface->scale(), s);
    EXPECT_EQ(surface->x(), x);
    EXPECT_EQ(surface->y(), y);

    send({touch(1, rt::TouchPhase::Moved, 100, 100, 0, 100), touch(2, rt::TouchPhase::Moved, 110, 100, 300, 100)});
    EXPECT_EQ(surface->scale(), 1);
}

TEST_F(PanSpriteTest, OneFingerPansWithinBoundsUntilAPinchAndIdleFiresOnce) {
    surface->detectScaleBounds();
    surface->setScale(0.5);
    send({touch(1, rt::TouchPhase::Began, 100, 100, 100, 100)});
    send({touch(1, rt::TouchPhase::Moved, 100, 100, 100, 40)});
    EXPECT_EQ(surface->y(), -60);
    EXPECT_EQ(surface->x(), 0);
    loop.advance(150);
    send({touch(1, rt::TouchPhase::Moved, 100, 40, 100, 30)});
    EXPECT_EQ(surface->y(), -70);
    // This is 340 ms after the first move but only 190 after the second, so the second move must
    // have restarted the idle wait.
    loop.advance(190);
    EXPECT_EQ(surface->idles, 0);
    loop.advance(20);
    EXPECT_EQ(surface->idles, 1);
    loop.advance(1000);
    EXPECT_EQ(surface->idles, 1);

    // After a pinch the remaining finger does not pan until a new touch begins.
    send({touch(1, rt::TouchPhase::Stationary, 100, 30, 100, 30), touch(2, rt::TouchPhase::Began, 200, 30, 200, 30)});
    send({touch(1, rt::TouchPhase::Moved, 100, 30, 100, 0)});
    EXPECT_EQ(surface->y(), -70);
}

TEST_F(PanSpriteTest, TweensOfTimeZeroApplyAtOnceAndLongOnesHoldTheScalePoint) {
    surface->detectScaleBounds();
    surface->zoomTo(500, 1000, 1);
    // The point (500, 1000) lands on the stage centre: x = 250 - 500 and y = 250 - 1000.
    EXPECT_EQ(surface->scale(), 1);
    EXPECT_EQ(surface->x(), -250);
    EXPECT_EQ(surface->y(), -750);

    surface->scaleAt(500, 1000);
    surface->scaleTo(0.2, 1);  // clamped to 0.5
    loop.advance(1100);
    EXPECT_EQ(surface->scale(), 0.5);
    EXPECT_NEAR(surface->y() + 1000 * 0.5, 250, 1e-9);  // the point stays on screen where it was
    EXPECT_NEAR(surface->x(), 0, 1e-9);                 // as far as the bounds allow
    EXPECT_EQ(surface->idles, 0);  // 200 ms after the tween's last step
    loop.advance(110);
    EXPECT_EQ(surface->idles, 1);

    surface->centerAt(500, 1000);
    EXPECT_EQ(surface->y(), 250 - 500);
}

TEST_F(PanSpriteTest, WheelOverTheSurfaceZoomsAboutThePointer) {
    surface->detectScaleBounds();
    surface->setScale(0.5);
    surface->panTo(0, -250);
    // A delta of 10 adds 0.1 to the scale. To hold the point, y has to go from -250 to 250 - 1000
    // * 0.6 = -350.
    stage->wheel.dispatch(250, 250, 10);
    EXPECT_NEAR(surface->scale(), 0.6, 1e-12);
    // The content point under the pointer (500, 1000) stays there.
    EXPECT_NEAR(surface->y() + 1000 * 0.6, 250, 1e-9);
}

}  // namespace
