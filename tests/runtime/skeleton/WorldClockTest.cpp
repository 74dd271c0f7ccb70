/*
 * Checks the shared clock through a Counter that sums the seconds it is handed. The clock takes
 * its step from the argument or, when that is negative, measures it on the virtual loop, so the
 * sums come out exact to rounding.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/Loop.h"
#include "runtime/skeleton/WorldClock.h"

namespace {
struct Counter : rt::Animatable {
    double seconds = 0;
    void advanceTime(double s) override { seconds += s; }
};
}  // namespace

TEST(WorldClock, OneSharedClockPerLoopThatMeasuresFrameTimeWhenAskedTo) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(20);
    rt::WorldClock& clock = rt::WorldClock::clock();
    EXPECT_EQ(&clock, &rt::WorldClock::clock());
    auto counter = std::make_shared<Counter>();
    clock.add(counter);
    clock.add(counter);
    EXPECT_TRUE(clock.contains(counter.get()));
    clock.advanceTime(-1);  // the first call has nothing to measure
    EXPECT_EQ(counter->seconds, 0);
    // 100 ms on the loop since the last call become 0.1 s; the explicit 0.5 then brings the sum to
    // 0.6.
    loop.advance(100);
    clock.advanceTime(-1);
    EXPECT_NEAR(counter->seconds, 0.1, 1e-9);  // once: added twice, held once
    clock.advanceTime(0.5);
    EXPECT_NEAR(counter->seconds, 0.6, 1e-9);
    clock.remove(counter.get());
    clock.remove(counter.get());
    EXPECT_FALSE(clock.contains(counter.get()));
    clock.advanceTime(1);
    EXPECT_NEAR(counter->seconds, 0.6, 1e-9);
}
