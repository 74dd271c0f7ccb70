/*
 * Plays timelines on a loop whose clock moves when a test advances it, and checks when the
 * children ran and what value they left behind. Callbacks made by `note` add their name to `order`
 * and their loop time to `times`, while tweens made by `moveX` write the shared `x`. A test builds
 * its timeline first, then steps to absolute times with `at`, which have to rise. Several tests
 * also change a timeline midway, by pausing, restarting, killing, clearing or seeking, and compare
 * the state before and after.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/Loop.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"

namespace {

// About 16.67 ms, the length of a frame at 60 frames a second, which is also the lateness
// `expectAt` allows.
constexpr double FRAME_MS = 1000.0 / 60;

struct Dot {
    double x = 0;
};

class TimelineTest : public ::testing::Test {
protected:
    TimelineTest() { loop.setFrameInterval(FRAME_MS); }
    // Takes a time on the loop's clock and advances by the difference: `at(400)` followed by
    // `at(750)` moves on by 350 ms.
    void at(double ms) { loop.advance(ms - loop.now()); }
    // A call that notes its name and the loop time it ran at.
    rt::TweenCallback note(std::string name) {
        // `name` is captured by copy because the callback runs long after this call's parameter is
        // gone.
        return [this, name] {
            order.push_back(name);
            // A later run overwrites the time of an earlier one, so `times` holds the latest run
            // while `order` keeps them all.
            times[name] = loop.now();
        };
    }
    std::shared_ptr<rt::Tween> moveX(double to, double seconds) {
        return rt::Tween::to(
            dot, seconds,
            rt::TweenVars().prop(rt::fieldProperty("x", dot, &Dot::x), to).ease(rt::Ease::linear));
    }
    // Ran within one frame after `ms`.
    void expectAt(const std::string& name, double ms) {
        // Leaves this helper before `times[name]` below could insert a zero for a call that did
        // not run.
        ASSERT_TRUE(times.count(name)) << name;
        EXPECT_GE(times[name], ms - 1e-6) << name;
        EXPECT_LT(times[name], ms + FRAME_MS + 1e-6) << name;
    }
    rt::VirtualLoop loop;
    std::shared_ptr<Dot> dot = std::make_shared<Dot>();
    // Bound to the object `dot` points at, so `dot` has to be declared before it and must not be
    // pointed elsewhere.
    double& x = dot->x;
    std::vector<std::string> order;
    std::map<std::string, double> times;
};

TEST_F(TimelineTest, PlaysChildrenInSequenceWithCallsAtTheirTimes) {
    auto tl = rt::Timeline::create(rt::AnimationVars().onComplete(note("complete")));
    // Each append goes to the current end: first tween 0 to 0.5 s, "middle" at 0.5, second tween
    // 0.5 to 1, "end" at 1.
    tl->append(moveX(100, 0.5)).appendCall(note("middle")).append(moveX(0, 0.5)).appendCall(note("end"));
    // Added last but placed at 0.25 s, so it has to run first: time decides the order, not
    // insertion.
    tl->insertCall(note("quarter"), 0.25);
    EXPECT_DOUBLE_EQ(tl->duration(), 1);
    at(400);
    // 400 of 500 ms on the way to 100 is 80. One frame moves `x` by about 3.3, hence the tolerance
    // of 4.
    EXPECT_NEAR(x, 80, 4);
    at(750);
    EXPECT_NEAR(x, 50, 4);  // the second tween started from where the first ended
    at(1200);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"quarter", "middle", "end", "complete"}));
    expectAt("quarter", 250);
    expectAt("middle", 500);
    expectAt("end", 1000);
    expectAt("complete", 1000);
    EXPECT_TRUE(tl->isReleased());
}

TEST_F(TimelineTest, InsertsAtAbsoluteTimesAndLabels) {
    auto tl = rt::Timeline::create();
    tl->addLabel("late", 0.8);
    tl->insertCall(note("at0.3"), 0.3).insert(rt::Tween::call(note("late")), "late");
    tl->insert(moveX(10, 0.2), 0.1);
    // By now the latest child is the call at 0.8 s, as the tween ends at 0.1 + 0.2 = 0.3. An
    // unknown label means the end, so this one lands at 0.8 too.
    tl->insert(rt::Tween::call(note("unknown label: at the end")), "nowhere");
    EXPECT_DOUBLE_EQ(tl->labelTime("late"), 0.8);
    EXPECT_EQ(tl->labelTime("nowhere"), -1);
    at(2000);
    expectAt("at0.3", 300);
    expectAt("late", 800);
    expectAt("unknown label: at the end", 800);
    EXPECT_EQ(x, 10);
}

TEST_F(TimelineTest, NestedTimelineRunsOnItsParentsClock) {
    auto inner = rt::Timeline::create();
    inner->appendCall(note("inner start")).append(moveX(50, 0.5)).appendCall(note("inner end"));
    auto outer = rt::Timeline::create(rt::AnimationVars().onComplete(note("outer")));
    // A delayed call without a callback serves as a gap of 0.3 s, so the inner timeline starts at
    // 300 ms and its 0.5 s tween ends at 800.
    outer->appendCall(note("outer start")).append(rt::Tween::delayedCall(0.3, nullptr)).append(inner);
    at(2000);
    expectAt("outer start", 0);
    expectAt("inner start", 300);
    expectAt("inner end", 800);
    expectAt("outer", 800);
    EXPECT_EQ(x, 50);
}

TEST_F(TimelineTest, TimelineNeverGoesInsideItself) {
    auto outer = rt::Timeline::create();
    auto inner = rt::Timeline::create();
    outer->append(inner);
    // The first append would close a loop between the two timelines and the second would nest one
    // in itself. Both must leave the children and the parent as they were.
    inner->append(outer).append(inner);
    EXPECT_TRUE(inner->children().empty());
    EXPECT_EQ(inner->parentTimeline(), outer.get());
    // A frame has to get through the pair and return, which a cycle would prevent.
    at(100);
}

TEST_F(TimelineTest, DelayWaitsBeforeTheFirstChild) {
    auto tl = rt::Timeline::create(rt::AnimationVars().delay(0.5).onStart(note("start")));
    tl->appendCall(note("call"));
    at(400);
    EXPECT_TRUE(order.empty());
    at(1000);
    expectAt("start", 500);
    expectAt("call", 500);
}

TEST_F(TimelineTest, EmptyTimelineCompletesOnTheNextFrameAndNullChildrenTakeNoTime) {
    auto tl = rt::Timeline::create(rt::AnimationVars().onComplete(note("done")));
    // Null children are skipped, and the offset of 1 given with the second does not lengthen the
    // timeline either.
    tl->append(nullptr).append(nullptr, 1);
    EXPECT_EQ(tl->duration(), 0);
    EXPECT_TRUE(order.empty());
    at(FRAME_MS);
    expectAt("done", 0);
}

TEST_F(TimelineTest, PauseHoldsItsChildrenAndPlayGoesOn) {
    auto tl = rt::Timeline::create();
    tl->append(moveX(100, 1)).appendCall(note("end"));
    at(300);
    tl->pause();
    const double held = x;
    at(2000);
    EXPECT_EQ(x, held);
    EXPECT_TRUE(order.empty());
    tl->play();
    // 300 ms had been played before the pause, so the remaining 700 ms run from 2000 to 2700.
    at(2700 + FRAME_MS);
    expectAt("end", 2700);
    EXPECT_EQ(x, 100);
}

TEST_F(TimelineTest, RestartRewindsValuesAndPlaysCallsAgain) {
    auto tl = rt::Timeline::create();
    tl->appendCall(note("start")).append(moveX(100, 0.5)).appendCall(note("end"));
    at(1000);
    EXPECT_EQ(x, 100);
    tl->restart();
    // The rewind shows at once, before the loop runs another frame.
    EXPECT_EQ(x, 0);
    at(2000);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "end", "start", "end"}));
    // The restart came at 1000 ms, so the second "end" is due 500 ms later; its time has replaced
    // that of the first run.
    expectAt("end", 1500);
    EXPECT_EQ(x, 100);
}

TEST_F(TimelineTest, KillStopsEverythingInside) {
    auto tl = rt::Timeline::create(rt::AnimationVars().onComplete(note("complete")));
    tl->append(moveX(100, 1)).appendCall(note("end"));
    at(500);
    tl->kill();
    const double held = x;
    at(2000);
    EXPECT_EQ(x, held);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(tl->killed());
}

TEST_F(TimelineTest, SettingProgressJumpsPastCallsAndPlayFromALabel) {
    auto tl = rt::Timeline::create(rt::AnimationVars().paused());
    tl->append(moveX(100, 1)).addLabel("second", 1).appendCall(note("one")).append(moveX(0, 1));
    // The timeline is 2 s long, so 0.25 is 0.5 s in, halfway through the first tween.
    tl->setProgress(0.25);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_TRUE(order.empty());
    // 1.5 s in, halfway back to 0. The jump passes the call at 1 s, which fires although the
    // timeline is paused.
    tl->setProgress(0.75);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_EQ(order, std::vector<std::string>{"one"});
    EXPECT_DOUBLE_EQ(tl->progress(), 0.75);
    at(1000);
    EXPECT_NEAR(x, 50, 1e-9);  // still paused
    // Jumps to the label at 1 s, where the first tween has ended, and plays from there; 500 ms
    // later `x` is halfway down.
    tl->play("second");
    EXPECT_EQ(x, 100);
    at(1500);
    EXPECT_NEAR(x, 50, 3);
}

TEST_F(TimelineTest, RepeatingTimelineFiresItsCallsEveryCycle) {
    int starts = 0, calls = 0;
    auto tl = rt::Timeline::create(rt::AnimationVars().repeat(2).onComplete(note("complete")));
    tl->appendCall([&] { ++starts; }).append(moveX(10, 0.2)).appendCall([&] { ++calls; });
    // `repeat(2)` makes three cycles of 200 ms. Starts fall at 0, 200 and 400 and ends at 200 and
    // 400, with the last end still to come at 600.
    at(500);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(calls, 2);
    at(1000);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(calls, 3);
    expectAt("complete", 600);
    EXPECT_EQ(x, 10);
}

TEST_F(TimelineTest, ClearRemovesChildrenAndLabels) {
    auto tl = rt::Timeline::create(rt::AnimationVars().paused());
    tl->append(moveX(100, 1)).addLabel("a", 0.5).appendCall(note("gone"));
    tl->clear();
    EXPECT_TRUE(tl->children().empty());
    EXPECT_EQ(tl->labelTime("a"), -1);
    EXPECT_EQ(tl->duration(), 0);
    // With the old children gone the end is back at 0, so this call is due as soon as the timeline
    // plays.
    tl->appendCall(note("kept"));
    tl->play();
    at(500);
    EXPECT_EQ(order, std::vector<std::string>{"kept"});
    EXPECT_EQ(x, 0);
}

TEST_F(TimelineTest, ACallbackMayChangeTheTimelineWhileItPlays) {
    auto tl = rt::Timeline::create();
    tl->appendCall([&] {
          // Runs during playback, when the tween below is already in place and the end is at 0.1
          // s, so this call goes to 0.2.
          tl->appendCall(note("added later"), 0.1);
          tl->children().back()->kill();  // and removed again
          // Killing the call brought the end back to 0.1 s, which puts this one at 0.3. Had the
          // killed call still counted, it would land at 0.4.
          tl->appendCall(note("kept"), 0.2);
      }).append(moveX(100, 0.1));
    at(1000);
    EXPECT_EQ(order, std::vector<std::string>{"kept"});
    expectAt("kept", 300);
}

}  // namespace
