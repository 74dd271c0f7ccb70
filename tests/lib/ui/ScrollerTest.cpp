/*
 * Scrolls content inside a smaller window by calls, drags and tweens, and checks the content
 * position, the bars, culling and clicks. Content moves to negative coordinates as it scrolls,
 * down to the window size minus the content size; for 800 units in a window of 200 that is -600.
 * The bar's travel is tied to the same range. Touches enter through the stage's touch processor,
 * so they pass real hit testing before they reach the scroller or a button in it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "lib/ui/Button.h"
#include "lib/ui/Scroller.h"
#include "runtime/Loop.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Stage.h"

namespace {

struct ScrollerTest : ::testing::Test {
    ScrollerTest() {
        loop.setFrameInterval(10);
        stage->addChild(scroller);
    }
    // Uses one touch id throughout, so a Began, Moved, Ended sequence is one finger in stage
    // coordinates.
    void touch(rt::TouchPhase phase, double x, double y) { stage->touchProcessor().update(1, phase, x, y); }
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(400, 400);
    std::shared_ptr<lib::Scroller> scroller = std::make_shared<lib::Scroller>();
};

TEST_F(ScrollerTest, BarsFollowTheContentWithinItsBoundsInWholeUnits) {
    scroller->addChild(std::make_shared<rt::Quad>(100, 800));
    scroller->resize(100, 200);
    const auto& bar = *scroller->verticalBar();
    EXPECT_TRUE(bar.visible());
    EXPECT_FALSE(scroller->horizontalBar()->visible());
    EXPECT_EQ(bar.x(), 92);
    // The bar takes the visible share of the window: 200 * 200 / 800 = 50. That leaves it 150
    // units of travel for 600 units of content.
    EXPECT_EQ(bar.height(), 50);

    // Positions are rounded down to whole units: -600 + 0.9 = -599.1 gives -600 again, and -600 +
    // 1.7 = -598.3 gives -599. The lost fraction does not carry over to the next step.
    const struct {
        double dy, contentY, barY;
    } steps[] = {
        {-300, -300, 75}, {-1000, -600, 150}, {0.9, -600, 150}, {1.7, -599, 150 * 599.0 / 600}, {700, 0, 0}};
    for (const auto& s : steps) {
        scroller->scrollBy(0, s.dy);
        EXPECT_EQ(scroller->content()->y(), s.contentY) << s.dy;
        EXPECT_NEAR(bar.y(), s.barY, 1e-9) << s.dy;
        EXPECT_EQ(scroller->viewport().y, -s.contentY);
    }
    scroller->scrollBy(-50, 0);  // narrower than the window: stays at 0
    EXPECT_EQ(scroller->content()->x(), 0);

    scroller->scrollTo(0, -5000, 0.5);
    // The target of -5000 is limited to -600 for a timed scroll too; 600 ms is enough for the half
    // second.
    loop.advance(600);
    EXPECT_EQ(scroller->content()->y(), -600);
}

TEST_F(ScrollerTest, BarsFadeInWhileScrollingAndOutASecondAfter) {
    scroller->addChild(std::make_shared<rt::Quad>(100, 800));
    scroller->resize(100, 200);
    const auto& bar = *scroller->verticalBar();
    EXPECT_EQ(bar.alpha(), 0);
    scroller->scrollBy(0, -10);
    loop.advance(250);
    EXPECT_NEAR(bar.alpha(), 0.7, 1e-9);
    loop.advance(900);
    scroller->scrollBy(0, -10);  // re-arms the fade-out
    // The first scroll is now 2150 ms back, so a bar still at full strength shows that the second
    // one restarted the wait.
    loop.advance(1000);
    EXPECT_NEAR(bar.alpha(), 0.7, 1e-9);
    loop.advance(600);
    EXPECT_NEAR(bar.alpha(), 0, 1e-9);
    scroller->scrollBy(0, 10);
    loop.advance(250);
    EXPECT_NEAR(bar.alpha(), 0.7, 1e-9);
    loop.advance(1500);
    EXPECT_NEAR(bar.alpha(), 0, 1e-9);
}

TEST_F(ScrollerTest, HorizontalBarLiesAlongTheBottom) {
    scroller->addChild(std::make_shared<rt::Quad>(800, 100));
    scroller->resize(200, 100);
    const auto& bar = *scroller->horizontalBar();
    EXPECT_TRUE(bar.visible());
    EXPECT_FALSE(scroller->verticalBar()->visible());
    EXPECT_NEAR(bar.width(), 50, 1e-9);
    EXPECT_NEAR(bar.height(), 8, 1e-9);
    // Bounds in the scroller's space give the drawn edge, whatever pivot or rotation the bar uses.
    EXPECT_NEAR(bar.getBounds(scroller.get()).bottom(), 100, 1e-9);
}

TEST_F(ScrollerTest, CullingHidesChildrenThatOnlyTouchTheEdge) {
    std::shared_ptr<rt::Quad> quads[3];
    // In a window 200 high the third quad starts exactly at the bottom edge. After scrolling by 50
    // the first one ends exactly at the top edge, so the two swap roles.
    const double ys[3] = {0, 150, 200};
    for (int i = 0; i < 3; ++i) {
        quads[i] = std::make_shared<rt::Quad>(100, 50);
        quads[i]->setY(ys[i]);
        scroller->addChild(quads[i]);
    }
    scroller->visibleFilter = true;
    scroller->resize(100, 200);
    EXPECT_TRUE(quads[0]->visible());
    EXPECT_TRUE(quads[1]->visible());
    EXPECT_FALSE(quads[2]->visible());
    scroller->scrollBy(0, -50);
    EXPECT_FALSE(quads[0]->visible());
    EXPECT_TRUE(quads[2]->visible());
}

TEST_F(ScrollerTest, ContentDragsAfterThirtyUnitsAndBarDragsCentreTheBar) {
    scroller->addChild(std::make_shared<rt::Quad>(100, 800));
    scroller->resize(100, 200);
    touch(rt::TouchPhase::Began, 50, 100);
    touch(rt::TouchPhase::Moved, 50, 90);
    EXPECT_EQ(scroller->content()->y(), 0);
    // 40 units from the start pass the threshold, but the content moves only by this last step, 60
    // - 90 = -30. The 10 units before it are not made up.
    touch(rt::TouchPhase::Moved, 50, 60);
    EXPECT_EQ(scroller->content()->y(), -30);
    touch(rt::TouchPhase::Ended, 50, 60);

    touch(rt::TouchPhase::Began, 95, 10);
    // The bar is centred on the finger: its top goes to 100 - 25 = 75, half of its travel, so the
    // content goes to half of -600.
    touch(rt::TouchPhase::Moved, 95, 100);
    EXPECT_EQ(scroller->content()->y(), -300);
    // Once the bar is held, the finger may leave it sideways. Its top goes to 175 - 25 = 150, the
    // end of the travel.
    touch(rt::TouchPhase::Moved, 60, 175);
    EXPECT_EQ(scroller->content()->y(), -600);
    touch(rt::TouchPhase::Ended, 60, 175);

    // Outside the window nothing is hit.
    EXPECT_EQ(stage->hitTest(rt::Point(150, 50), true), stage.get());
    EXPECT_EQ(scroller->hitTest(rt::Point(50, 50), true), scroller->content()->getChildAt(0));
}

TEST_F(ScrollerTest, ATapOnAChildButtonClicksAndAScrollDoesNot) {
    auto button = std::make_shared<lib::Button>();
    button->addChild(std::make_shared<rt::Quad>(80, 40));
    button->resize(80, 40);
    int clicks = 0;
    button->click = [&] {
        ++clicks;
        return rt::Value();
    };
    scroller->addChild(button);
    // The tall, narrow quad is there to make the content higher than the window; the button alone
    // could not scroll.
    scroller->addChild(std::make_shared<rt::Quad>(10, 800));
    scroller->resize(90, 200);

    touch(rt::TouchPhase::Began, 40, 20);
    touch(rt::TouchPhase::Ended, 40, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroller->content()->y(), 0);

    loop.advance(2000);  // past the click lock
    touch(rt::TouchPhase::Began, 40, 30);
    // 15 units stay under the threshold. The next move brings the total to 40, and only its own 25
    // units scroll the content.
    touch(rt::TouchPhase::Moved, 40, 15);
    touch(rt::TouchPhase::Moved, 40, -10);
    touch(rt::TouchPhase::Ended, 40, -10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroller->content()->y(), -25);
}

}  // namespace
