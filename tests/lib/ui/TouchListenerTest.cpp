/*
 * Sends touch sequences through a stage to a listener on one quad and records the callbacks in a
 * log, so both their order and their absence can be checked. The listener sums the path between
 * touches, and when the touch ends it reports up and then a click if the path stayed short enough.
 * Type and distance are cleared by then, while the start and stop points can still be read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ButtonFixture.h"
#include "lib/ui/TouchListener.h"
#include "runtime/display/Quad.h"

using rt::TouchPhase;

namespace {

struct TouchListenerTest : uitest::StageFixture {
    std::shared_ptr<rt::Quad> target = std::make_shared<rt::Quad>(100, 100);
    // Built from target, so it has to stay declared after it: members are initialised in
    // declaration order.
    lib::TouchListener listener{target};
    std::vector<std::string> log;

    void SetUp() override {
        target->setPosition(50, 50);
        stage->addChild(target);
        listener.down = [this] { log.push_back("down"); };
        listener.move = [this] { log.push_back("move"); };
        listener.up = [this] { log.push_back("up"); };
        listener.click = [this] { log.push_back("click"); };
    }
    // A path from (x, y) through the given horizontal steps, in stage units.
    void gesture(double x, double y, const std::vector<double>& steps) {
        touch(TouchPhase::Began, x, y);
        for (double s : steps) touch(TouchPhase::Moved, x += s, y);
        touch(TouchPhase::Ended, x, y);
    }
};

TEST_F(TouchListenerTest, PathLengthNotDisplacementDecidesTapOrDrag) {
    // Steps in screen units; the threshold is 30 of the target's own units.
    const struct { double scale; std::vector<double> steps; bool clicks; } table[] = {
        {1, {10, 10, 10}, true},
        {1, {16, -15}, false},
        {1, {15, -15, 1}, false},
        {0.5, {8, 7}, true},
        {0.5, {8, 8}, false},
    };
    for (const auto& c : table) {
        target->setScale(c.scale);
        log.clear();
        gesture(60, 60, c.steps);
        const bool clicked = !log.empty() && log.back() == "click";
        EXPECT_EQ(clicked, c.clicks) << c.scale << " " << c.steps.size();
        EXPECT_EQ(log[0], "down");
        // Entry 0 is down and one move follows per step, which puts up at index steps + 1.
        EXPECT_EQ(log[c.steps.size() + 1], "up");
        EXPECT_EQ(listener.type(), "");
        EXPECT_EQ(listener.distance(), 0);
    }
}

TEST_F(TouchListenerTest, TapEndingOffTheTargetStillClicks) {
    touch(TouchPhase::Began, 148, 100);
    touch(TouchPhase::Moved, 160, 100);  // 12 units, outside the target
    touch(TouchPhase::Ended, 160, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "move", "up", "click"}));
    // Points are in the target's own coordinates: 160 - 50 = 110 lies past its width of 100.
    EXPECT_EQ(listener.stopPoint().x, 110);
    EXPECT_EQ(listener.startPoint().x, 98);
}

TEST_F(TouchListenerTest, DurationAndSpeedFollowTheLoopClock) {
    touch(TouchPhase::Began, 60, 60);
    loop.advance(100);
    // The clock has moved on but no touch has followed, and time counts up to the latest touch.
    EXPECT_EQ(listener.duration(), 0);
    EXPECT_EQ(listener.speed(), 0);
    touch(TouchPhase::Moved, 60, 80);
    loop.advance(100);
    touch(TouchPhase::Moved, 75, 80);
    EXPECT_DOUBLE_EQ(listener.distance(), 35);
    EXPECT_TRUE(listener.isDragging());
    EXPECT_DOUBLE_EQ(listener.duration(), 0.2);
    // The path is 20 down plus 15 across, 35 units in 0.2 seconds.
    EXPECT_DOUBLE_EQ(listener.speed(), 175);
    EXPECT_EQ(listener.movement().x, 15);
}

TEST_F(TouchListenerTest, ThrowingCallbackStillEndsTheGesture) {
    listener.up = [] { throw std::runtime_error("boom"); };
    touch(TouchPhase::Began, 60, 60);
    touch(TouchPhase::Moved, 70, 60);
    // The exception reaches the caller, yet the gesture must be cleared first or the next one
    // would start from stale state.
    EXPECT_THROW(touch(TouchPhase::Ended, 70, 60), std::runtime_error);
    EXPECT_EQ(listener.type(), "");
    EXPECT_EQ(listener.distance(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "move"}));  // no click after the throw
}

TEST_F(TouchListenerTest, UnseenBeginningGivesUpWithoutClickAndDisposeStopsAll) {
    // Detaching hides the beginning from the listener but keeps its callbacks, as the logged up
    // shows.
    listener.listen(nullptr);
    touch(TouchPhase::Began, 60, 60);
    listener.listen(target);
    touch(TouchPhase::Ended, 60, 60);
    EXPECT_EQ(log, (std::vector<std::string>{"up"}));

    double delta = 0;
    listener.wheel = [&](double d) { delta = d; };
    listener.listenWheel();
    stage->wheel.dispatch(1, 2, 3);
    EXPECT_EQ(delta, 3);
    listener.dispose();
    stage->wheel.dispatch(1, 2, 5);
    tap(60, 60);
    EXPECT_EQ(delta, 3);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
