/*
 * Exercises a countdown listener on a virtual loop and fixes when its two signals fire, how its
 * promise settles and what its time readings return. The fixture writes both signals into one log
 * string, so each log expectation checks their order as well as their number. Its tests move time
 * with at(), which takes absolute loop times, so completion can be placed to within one frame. The
 * last two tests build their own loop, because they destroy the listener before or during its
 * completion.
 */
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "lib/utils/TimeListener.h"
#include "runtime/Loop.h"
#include "support/ValueEquality.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60;

class TimeListenerTest : public ::testing::Test {
protected:
    TimeListenerTest() {
        loop.setFrameInterval(FRAME_MS);
        listener.signalCompleted().add([this] {
            log += "completed;";
            completedAt = loop.now();
        });
        listener.signalChanged().add([this] { log += "changed;"; });
    }
    // Advances by the difference to an absolute time, so the times within one test must not go
    // backwards.
    void at(double ms) { loop.advance(ms - loop.now()); }
    // Declared before the listener, so it is destroyed after it.
    rt::VirtualLoop loop;
    lib::TimeListener listener;
    std::string log;
    double completedAt = -1;
};

TEST_F(TimeListenerTest, CompletesOnceNoSoonerThanItsTimePlusTheMargin) {
    at(7);  // between frames
    auto p = listener.promise();
    listener.setSeconds(5);
    EXPECT_DOUBLE_EQ(listener.milliseconds(), 5000);
    EXPECT_EQ(log, "changed;");
    at(3007);
    EXPECT_DOUBLE_EQ(listener.milliseconds(), 2000);
    // Only 5029 ms have passed since the countdown was set at 7, one short of the 5030 needed.
    at(5036);
    EXPECT_EQ(log, "changed;");
    at(6000);
    EXPECT_EQ(log, "changed;completed;");
    EXPECT_GE(completedAt, 7 + 5030);
    EXPECT_LT(completedAt, 7 + 5030 + FRAME_MS);
    // The reading runs on below zero: 5007 - 6000 is -993.
    EXPECT_LT(listener.milliseconds(), 0);
    ASSERT_TRUE(p.resolved());
    EXPECT_EQ(p.completionValue(), rt::Value(true));
}

TEST_F(TimeListenerTest, SettingZeroWhileRunningCompletesAtOnceBeforeTheChange) {
    auto p = listener.promise();
    listener.setMilliseconds(1000);
    at(500);
    listener.setMilliseconds(0);
    EXPECT_EQ(log, "changed;completed;changed;");
    at(3000);
    EXPECT_EQ(log, "changed;completed;changed;");  // the pending call was cancelled
    EXPECT_TRUE(p.resolved());
}

TEST_F(TimeListenerTest, SettingZeroWithoutARunningCountdownDoesNotComplete) {
    listener.setMilliseconds(0);
    EXPECT_EQ(log, "changed;");
    EXPECT_EQ(listener.milliseconds(), 0);
    listener.setMilliseconds(100);
    at(1000);  // completed and past the target
    log.clear();
    listener.setMilliseconds(-5);
    EXPECT_EQ(log, "changed;");
}

TEST_F(TimeListenerTest, WithoutATargetEverythingReadsNaN) {
    EXPECT_TRUE(std::isnan(listener.milliseconds()));
    EXPECT_TRUE(std::isnan(listener.seconds()));
    EXPECT_TRUE(std::isnan(listener.date()));
    listener.setMilliseconds(100);
    // NaN takes the target away, so the 100 ms countdown never completes and only the two changes
    // are logged.
    listener.setMilliseconds(NAN);
    EXPECT_TRUE(std::isnan(listener.milliseconds()));
    at(1000);
    EXPECT_EQ(log, "changed;changed;");
}

TEST_F(TimeListenerTest, StopCancelsTheCompletionAndKeepsTheTarget) {
    listener.setDate(loop.wallTime() + 1000);
    EXPECT_DOUBLE_EQ(listener.date(), loop.wallTime() + 1000);
    at(500);
    listener.stop();
    at(3000);
    EXPECT_EQ(log, "changed;");
    // The target stays at 1000 after stop(), so at 3000 the reading is 1000 - 3000.
    EXPECT_DOUBLE_EQ(listener.milliseconds(), -2000);
}

TEST_F(TimeListenerTest, NewCountdownAfterACompletionCompletesAgainAndThePromiseStaysResolved) {
    auto p = listener.promise();
    listener.setMilliseconds(100);
    at(1000);
    listener.setMilliseconds(100);
    at(2000);
    // The signal fires for each countdown, while the promise settles with the first one.
    EXPECT_EQ(log, "changed;completed;changed;completed;");
    EXPECT_TRUE(p.resolved());
    auto later = listener.promise();  // the same promise, already resolved
    EXPECT_TRUE(later == p);
}

TEST_F(TimeListenerTest, DisposeStopsAndEmptiesBothSignals) {
    listener.setMilliseconds(100);
    listener.dispose();
    at(1000);
    EXPECT_EQ(log, "changed;");
    EXPECT_EQ(listener.signalCompleted().numListeners(), 0u);
    EXPECT_EQ(listener.signalChanged().numListeners(), 0u);
}

TEST(TimeListener, DestroyedWhileRunningNeverCompletes) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(FRAME_MS);
    std::optional<lib::Promise> p;
    {
        lib::TimeListener l;
        p = l.promise();
        l.setMilliseconds(100);
    }
    loop.advance(1000);  // the sanitizer build tells if the delayed call reached the freed listener
    EXPECT_FALSE(p->completed());
}

TEST(TimeListener, ACompletionListenerMayDestroyTheListener) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(FRAME_MS);
    auto l = std::make_unique<lib::TimeListener>();
    std::string log;
    l->signalCompleted().add([&] {
        log += "first;";
        // Frees the object whose signal is being sent, so the second handler must not run, yet the
        // promise held outside still resolves.
        l.reset();
    });
    l->signalCompleted().add([&] { log += "second;"; });
    lib::Promise p = l->promise();
    l->setMilliseconds(100);
    loop.advance(1000);
    EXPECT_EQ(log, "first;");
    EXPECT_TRUE(p.resolved());
}

}  // namespace
