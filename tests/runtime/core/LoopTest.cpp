/*
 * Checks the runtime's event loop, mostly on a virtual clock that moves when a test calls advance,
 * along with its random sources and local dates. The usual pattern is to queue timers, ticks,
 * posts or frame listeners whose callbacks append to a log, move the clock, then compare the log
 * with the exact order expected. A loop becomes the current one when it is built, and static calls
 * such as rt::Loop::post find it that way, so the scope a loop lives in matters. Timers come in
 * two forms, a callback or a function pointer with a context and an integer, and both are held to
 * the same rules. The last part plays one long script of frames and timers in several ways and
 * demands identical logs.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/Loop.h"
#include "runtime/Random.h"

TEST(VirtualLoop, SameTimeTimersRunInCreationOrder) {
    rt::VirtualLoop loop;
    std::string order;
    loop.setTimeout(10, [&] { order += "a"; });
    loop.setTimeout(5, [&] { order += "b"; });
    loop.setTimeout(10, [&] { order += "c"; });
    loop.setTimeout(10, [&] { order += "d"; });
    // Stops one millisecond short of the three timers due at 10. The next advance ends exactly at
    // 10 and must run them: a timer due at the very end of an advance belongs to it.
    loop.advance(9);
    EXPECT_EQ(order, "b");
    loop.advance(1);
    EXPECT_EQ(order, "bacd");
}

TEST(VirtualLoop, ZeroMsTimerNeverRunsInsideTheCallThatSetIt) {
    rt::VirtualLoop loop;
    bool ran = false;
    loop.setTimeout(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    // The timer is due at the present time, so running it must not move the clock.
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(loop.now(), 0);
}

TEST(VirtualLoop, RepeatingTimerFiresOncePerPeriod) {
    rt::VirtualLoop loop;
    int fired = 0;
    std::vector<double> at;
    // The first call comes one period after the timer is set, not at once: calls at 100, 200 and
    // so on to 1000 make ten, the one due at the end of the advance included.
    auto id = loop.setInterval(100, [&] {
        ++fired;
        at.push_back(loop.now());
    });
    loop.advance(1000);
    EXPECT_EQ(fired, 10);
    EXPECT_EQ(at.front(), 100);
    EXPECT_EQ(at.back(), 1000);
    loop.clearTimer(id);
    // Without the clear, this second stretch would bring the count to 20.
    loop.advance(1000);
    EXPECT_EQ(fired, 10);
}

TEST(VirtualLoop, TimersSeeTheirOwnDueTime) {
    rt::VirtualLoop loop;
    double seen = -1, nested = -1;
    // While a callback runs, the clock stands at its due time, not at the target of the advance.
    // The nested timer therefore counts from 250 and is due at 300, still inside the same advance.
    loop.setTimeout(250, [&] {
        seen = loop.now();
        loop.setTimeout(50, [&] { nested = loop.now(); });
    });
    loop.advance(1000);
    EXPECT_EQ(seen, 250);
    EXPECT_EQ(nested, 300);
    EXPECT_EQ(loop.now(), 1000);
}

TEST(VirtualLoop, ClearedTimerDoesNotRun) {
    rt::VirtualLoop loop;
    bool ran = false;
    auto id = loop.setTimeout(10, [&] { ran = true; });
    // Cancels from inside another timer, at 5, while the advance that would reach 10 is already
    // under way.
    loop.setTimeout(5, [&] { loop.clearTimer(id); });
    loop.advance(20);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(loop.hasTimer(id));
}

TEST(VirtualLoop, ThrowingCallbackIsReportedAndTheLoopGoesOn) {
    rt::VirtualLoop loop;
    std::vector<std::string> reported;
    // A thrown rt::Value is reported as it is, while a standard exception arrives as an error
    // value that reads "Error: " and its message.
    loop.uncaughtError.add([&](const rt::Value& v) { reported.push_back(v.toString()); });
    bool next = false;
    loop.setTimeout(1, [] { throw rt::Thrown(rt::Value("cancelled")); });
    loop.setTimeout(1, [] { throw std::runtime_error("boom"); });
    loop.setTimeout(2, [&] { next = true; });
    // Queued last but reported first, since ticks run ahead of timers; hence "7" leads the list.
    loop.nextTick([] { throw rt::Thrown(rt::Value(7)); });
    loop.advance(5);
    EXPECT_EQ(reported, (std::vector<std::string>{"7", "cancelled", "Error: boom"}));
    EXPECT_TRUE(next);
}

TEST(VirtualLoop, TicksRunBeforeTimersAndInOrder) {
    rt::VirtualLoop loop;
    std::string order;
    loop.setTimeout(0, [&] { order += "t"; });
    // A tick queued by a tick joins the end of the queue: "2" is already waiting when "1" queues
    // "3". The queue is emptied, additions included, before the timer gets its turn.
    loop.nextTick([&] {
        order += "1";
        loop.nextTick([&] { order += "3"; });
    });
    loop.nextTick([&] { order += "2"; });
    loop.runUntilIdle();
    EXPECT_EQ(order, "123t");
}

TEST(VirtualLoop, PostedWorkRunsOnTheNextTurnAfterTheTicksQueuedBefore) {
    rt::VirtualLoop loop;
    std::string order;
    loop.nextTick([&] { order += "t"; });
    // The posts come from another thread, and the join makes sure that both are in before the
    // check. The order is still empty then, so post queues the work and leaves running it to the
    // loop's own turn.
    std::thread([&] {
        rt::Loop::post([&] { order += "1"; });
        rt::Loop::post([&] { order += "2"; });
    }).join();
    EXPECT_EQ(order, "");
    loop.runUntilIdle();
    EXPECT_EQ(order, "t12");

    // With no loop current, a post is dropped; it does not wait for the next loop.
    rt::Loop::setCurrent(nullptr);
    std::thread([&] { rt::Loop::post([&] { order += "x"; }); }).join();
    // Makes the loop current again before it turns, so a post that had been kept somewhere would
    // get its chance to show up as "x".
    rt::Loop::setCurrent(&loop);
    loop.runUntilIdle();
    EXPECT_EQ(order, "t12");
}

TEST(VirtualLoop, WorkPostedWhileTheLoopTurnsRunsOnceEachInOrder) {
    rt::VirtualLoop loop;
    constexpr int count = 20000;
    // Needs no lock: the posted callbacks run in the loop's turns on this thread, and the poster
    // touches just the atomic flag and the loop's queue.
    std::vector<int> ran;
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        for (int i = 0; i < count; ++i) rt::Loop::post([&ran, i] { ran.push_back(i); });
        posted = true;
    });
    // Turns race the poster: each post must be picked up by exactly one of them, the last
    // included, by the first turn after the poster is done.
    while (!posted) loop.runUntilIdle();
    poster.join();
    // The poster may finish while a turn is already past its pick-up. The while loop then ends
    // with work still queued, and this turn collects it.
    loop.runUntilIdle();
    // Stops the test on a wrong size, so that the indexing below stays in range.
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(VirtualLoop, TimersClearedFromATimerStopWhereverTheyStand) {
    // Each case: what the first timer (an interval of 10) clears when it runs the first time.
    struct Case {
        // For "nothing", a and b run at 10, c at 15, then a and b at 20, which gives "abcab".
        // Clearing b from a at 10 must stop b although it is due at that same moment, which leaves
        // "aca".
        const char* name;
        bool clearsItself, clearsSameTime, clearsLater;
        std::string order;  // a: the interval, b: an interval due with it, c: a one-shot at 15
    };
    const Case cases[] = {
        {"nothing", false, false, false, "abcab"},
        {"itself", true, false, false, "abcb"},
        {"the one due with it", false, true, false, "aca"},
        {"a later one-shot", false, false, true, "abab"},
        {"all", true, true, true, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::VirtualLoop loop;
        std::string order;
        // Declared ahead of the callbacks because the first one reads all three by reference. By
        // the time it runs, at 10, the later assignments have been made.
        rt::Loop::TimerId a = 0, b = 0, later = 0;
        bool first = true;
        a = loop.setInterval(10, [&] {
            order += "a";
            // The clearing is done in the first run alone; a later run of the interval just logs
            // itself.
            if (!first) return;
            first = false;
            if (c.clearsItself) loop.clearTimer(a);
            if (c.clearsSameTime) loop.clearTimer(b);
            if (c.clearsLater) loop.clearTimer(later);
        });
        b = loop.setInterval(10, [&] { order += "b"; });
        later = loop.setTimeout(15, [&] { order += "c"; });
        loop.advance(20);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(loop.hasTimer(a), !c.clearsItself);
        EXPECT_EQ(loop.hasTimer(b), !c.clearsSameTime);
        // Gone in each case, either cleared at 10 or finished at 15.
        EXPECT_FALSE(loop.hasTimer(later));
    }
}

TEST(VirtualLoop, ATimerThatReArmsAtZeroDelayFailsInsteadOfHanging) {
    rt::VirtualLoop loop;
    // Each run sets the next one at the same virtual time, so the clock could never move on. The
    // loop has to notice this and throw out of the call that drives it, rather than report it as a
    // callback's error.
    std::function<void()> again = [&] { loop.setTimeout(0, again); };
    loop.setTimeout(0, again);
    EXPECT_THROW(loop.runUntilIdle(), std::runtime_error);
    // The chain outlives the first failure, so an advance meets it again at the present time and
    // fails too.
    EXPECT_THROW(loop.advance(10), std::runtime_error);

    // Many timers due at one time still all run.
    rt::VirtualLoop other;
    int runs = 0;
    // The counterpart of the chain above: a large number of timers at one time, all set
    // beforehand, must not be mistaken for one that re-arms itself.
    for (int i = 0; i < 50000; ++i) other.setTimeout(5, [&] { ++runs; });
    other.advance(5);
    EXPECT_EQ(runs, 50000);
}

TEST(VirtualLoop, FramesCarryElapsedSecondsAndInterleaveWithTimers) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(100);
    std::string order;
    double elapsed = 0;
    // Frames fall at 100, 200 and 300 and the timer at 150 comes between the first two, hence
    // "ftff". The listener gets seconds, so three frames of 100 ms add up to 0.3.
    loop.addFrameListener([&](double s) {
        order += "f";
        elapsed += s;
    });
    loop.setTimeout(150, [&] { order += "t"; });
    loop.advance(300);
    EXPECT_EQ(order, "ftff");
    EXPECT_DOUBLE_EQ(elapsed, 0.3);
}

TEST(VirtualLoop, WallClockFollowsVirtualTime) {
    rt::VirtualLoop loop(1000000);
    loop.advance(500);
    EXPECT_EQ(loop.wallTime(), 1000500);
    // Moves the wall clock alone; virtual time then goes on adding to the new value, 2000000 + 10.
    loop.setWallTime(2000000);
    loop.advance(10);
    EXPECT_EQ(loop.wallTime(), 2000010);
}

TEST(VirtualLoop, NestedLoopsRestoreTheCurrentOne) {
    rt::VirtualLoop outer;
    {
        // Building the inner loop makes it current, and its destruction at the end of the block
        // must hand that role back to the outer one.
        rt::VirtualLoop inner;
        EXPECT_EQ(&rt::Loop::current(), &inner);
    }
    EXPECT_EQ(&rt::Loop::current(), &outer);
}

struct LoopKind {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    // A factory and not a loop, since building one changes which loop is current; that must happen
    // inside the test that checks it.
    std::function<std::unique_ptr<rt::Loop>()> make;
};

// Adds nothing to the fixture; it exists to run the tests below once for each kind of loop.
class EitherLoop : public ::testing::TestWithParam<LoopKind> {};

TEST_P(EitherLoop, IsCurrentWhileItLivesAndNotAfter) {
    {
        auto loop = GetParam().make();
        EXPECT_EQ(&rt::Loop::current(), loop.get());
    }
    EXPECT_FALSE(rt::Loop::hasCurrent());
}

TEST_P(EitherLoop, DestroyedOutOfOrderNeverHandsBackADestroyedLoop) {
    auto first = GetParam().make();
    auto second = GetParam().make();
    // Destroys the loop that the second one would otherwise go back to. The second stays current,
    // and when it goes too there must be no current loop, not a pointer to the first.
    first.reset();
    EXPECT_EQ(&rt::Loop::current(), second.get());
    second.reset();
    EXPECT_FALSE(rt::Loop::hasCurrent());
}

INSTANTIATE_TEST_SUITE_P(Loops, EitherLoop,
                         ::testing::Values(LoopKind{"virtual",
                                                    [] { return std::make_unique<rt::VirtualLoop>(); }},
                                           LoopKind{"sdl", [] { return std::make_unique<rt::SdlLoop>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualLoop, FrameAfterAStallPassesAtMostTheCap) {
    rt::VirtualLoop loop;
    std::vector<double> elapsed;
    loop.addFrameListener([&](double s) { elapsed.push_back(s); });
    loop.setFrameInterval(10);
    loop.advance(100);
    // Ten frames of 10 ms have passed so far.
    EXPECT_EQ(loop.frameTime(), 100);
    loop.setFrameInterval(0);  // the display stalls; timers go on
    loop.advance(5000);
    loop.setFrameInterval(10);
    // Brings one frame, at 5110, the first since the one at 100. The real gap is 5010 ms, but the
    // listener and the frame time get MAX_FRAME_MS.
    loop.advance(10);
    ASSERT_EQ(elapsed.size(), 11u);
    EXPECT_DOUBLE_EQ(elapsed.back(), rt::Loop::MAX_FRAME_MS / 1000);
    EXPECT_EQ(loop.now(), 5110);
    EXPECT_EQ(loop.frameTime(), 100 + rt::Loop::MAX_FRAME_MS);
    // Two ordinary frames add 20 ms: the time cut off by the cap is dropped for good and not
    // caught up later.
    loop.advance(20);
    EXPECT_EQ(loop.frameTime(), 100 + rt::Loop::MAX_FRAME_MS + 20);
}

TEST(VirtualLoop, TimeScaleScalesWhatFramesPassOnButNotTimers) {
    rt::VirtualLoop loop;
    double elapsed = 0;
    loop.addFrameListener([&](double s) { elapsed += s; });
    bool fired = false;
    loop.setTimeout(100, [&] { fired = true; });
    loop.setFrameInterval(10);
    // At scale 2, 100 ms on the loop's clock become 200 ms of frame time, or 0.2 s for the
    // listener. The timer due at 100 still runs at 100 on the unscaled clock.
    loop.setTimeScale(2);
    loop.advance(100);
    EXPECT_DOUBLE_EQ(elapsed, 0.2);
    EXPECT_DOUBLE_EQ(loop.frameTime(), 200);
    EXPECT_TRUE(fired);
    // A negative, a not-a-number and an infinite scale are refused, and the scale set before stays
    // in force.
    for (double bad : {-1.0, std::nan(""), HUGE_VAL})
        EXPECT_THROW(loop.setTimeScale(bad), std::invalid_argument);
    EXPECT_EQ(loop.timeScale(), 2);
}

TEST(LocalDate, BreaksDownInTheLocalZoneAcrossDaylightSaving) {
    // Tests run with TZ=Europe/Paris: UTC+1 in winter, UTC+2 from the last Sunday of March.
    double winter = 1711846800000.0 - 3600000.0;  // 2024-03-31 00:00 UTC
    rt::LocalDate d = rt::localDate(winter);
    EXPECT_EQ(d.offsetMinutes, 60);
    EXPECT_EQ(d.hours, 1);
    // The clock change at 01:00 UTC lies within these three hours, so the local hour goes from 1
    // to 5 instead of 4.
    rt::LocalDate s = rt::localDate(winter + 3 * 3600000.0);
    EXPECT_EQ(s.offsetMinutes, 120);
    EXPECT_EQ(s.hours, 5);
    // Months count from 0, so 2 is March. This is the way back from local fields to the same
    // instant, with the summer offset found from the date.
    EXPECT_EQ(rt::localTime(2024, 2, 31, 5), winter + 3 * 3600000.0);
}

TEST(Random, SeededSourceRepeatsAndStaysInRange) {
    // Two sources with one seed must agree draw by draw, in the range from 0 up to but not
    // including 1.
    rt::SeededRandom a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        double x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    // Replaces the source that rt::random() hands out. A second source with the same seed must
    // start over with the same first value.
    rt::setRandom(std::make_shared<rt::SeededRandom>(1));
    double first = rt::random().next();
    rt::setRandom(std::make_shared<rt::SeededRandom>(1));
    EXPECT_EQ(rt::random().next(), first);
    // Puts the default source back; otherwise the seeded one would stay in place for later tests
    // in the same process.
    rt::setRandom(nullptr);
}

TEST(VirtualLoop, FinishedTimersLetGoOfTheirCallbacksAndTheirIdsCancelNothingLater) {
    rt::VirtualLoop loop;
    // Counts who still holds a callback: one for the test itself and one for each closure kept by
    // the loop. The closures must name it in their capture list, as a capture by reference would
    // not raise the count. It stands at 3 once both timers are set.
    auto token = std::make_shared<int>();
    std::string order;
    const auto ran = loop.setTimeout(1, [&, token] { order += "r"; });
    const auto cleared = loop.setTimeout(5, [&, token] { order += "x"; });
    loop.advance(1);
    EXPECT_EQ(token.use_count(), 2) << "a one-shot lets go of its callback once it ran";
    loop.clearTimer(cleared);
    EXPECT_EQ(token.use_count(), 1) << "a cleared timer lets go of its callback at once";
    // New timers after finished ones: the old ids name none of them.
    const auto fresh = loop.setTimeout(1, [&] { order += "f"; });
    const auto interval = loop.setInterval(1, [&] { order += "i"; });
    // Clearing ids that are finished or already cleared must do nothing, above all not hit the two
    // new timers. The order then is "r" at 1, "f" and "i" at 2, and "i" at 3.
    loop.clearTimer(ran);
    loop.clearTimer(cleared);
    EXPECT_FALSE(loop.hasTimer(ran));
    EXPECT_FALSE(loop.hasTimer(cleared));
    EXPECT_TRUE(loop.hasTimer(fresh));
    loop.advance(2);
    EXPECT_EQ(order, "rfii");
    EXPECT_TRUE(loop.hasTimer(interval));
}

TEST(VirtualLoop, AnIntervalDueAgainInsideItsOwnCallbackRunsThereAndMayClearItself) {
    rt::VirtualLoop loop;
    auto token = std::make_shared<int>();
    std::vector<double> at;
    rt::Loop::TimerId id = 0;
    // The first run, at 10, advances the loop from within, so the interval runs a second time at
    // 20 before the first run has returned. That inner run clears the timer. The loop may not
    // destroy the closure yet, since the outer run is still using its captures; the count falls to
    // 1 after it returns.
    id = loop.setInterval(10, [&, token] {
        at.push_back(loop.now());
        if (at.size() > 1) {
            loop.clearTimer(id);
            return;
        }
        loop.advance(10);  // due again at 20, within this call
        EXPECT_FALSE(loop.hasTimer(id));
        EXPECT_EQ(token.use_count(), 2) << "the running callback is kept until it returns";
    });
    loop.advance(100);
    EXPECT_EQ(at, (std::vector<double>{10, 20}));
    EXPECT_EQ(token.use_count(), 1);
}

TEST(VirtualLoop, TicksAndTimersAFrameQueuesRunAtTheFramesTime) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(10);
    std::vector<std::string> log;
    auto at = [&](const char* what) { log.push_back(what + std::to_string(static_cast<int>(loop.now()))); };
    loop.addFrameListener([&](double) {
        // True in the first frame only, so one timer and one tick are queued. Both must run while
        // the clock still reads 10, the tick first although it was queued second.
        if (log.empty()) {
            loop.setTimeout(0, [&] { at("t"); });
            loop.nextTick([&] { at("k"); });
        }
        at("f");
    });
    loop.advance(20);
    EXPECT_EQ(log, (std::vector<std::string>{"f10", "k10", "t10", "f20"}));
}

TEST(VirtualLoop, WhatAFrameQueuesRunsBeforeTheTimersDueAtItsTimeAndTheNextFrame) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(10);
    std::vector<std::string> log;
    auto at = [&](const char* what) { log.push_back(what + std::to_string(static_cast<int>(loop.now()))); };
    loop.setTimeout(10, [&] { at("t"); });  // set before the frame, due at its time
    loop.addFrameListener([&](double) {
        at("f");
        // The log holds just "f10" in the first frame; later frames stop here and queue nothing.
        if (log.size() > 1) return;
        // The tick queues another, and both run ahead of the timer at 10 that was set before the
        // frame. The one set here is due at 10 + 5, before the frame at 20.
        loop.nextTick([&] {
            at("k");
            loop.nextTick([&] { at("kk"); });
        });
        loop.setTimeout(5, [&] { at("u"); });  // between this frame and the next
    });
    loop.advance(20);
    EXPECT_EQ(log, (std::vector<std::string>{"f10", "k10", "kk10", "t10", "u15", "f20"}));
}

// What a plain-call timer's calls see: the loop, the log of the test and the timer's own id.
struct PlainCallLog {
    rt::VirtualLoop* loop;
    std::vector<std::string> log;
    rt::Loop::TimerId self = 0;
    // The context comes back as an untyped pointer, so the object must stay where it is for as
    // long as a timer may call it.
    static void call(void* context, std::uint64_t arg) {
        auto& at = *static_cast<PlainCallLog*>(context);
        at.log.push_back("p" + std::to_string(arg) + "@" + std::to_string(static_cast<int>(at.loop->now())));
        // A one-shot already counts as finished while its own call runs. The tick it queues must
        // come before the next timer, which places "k" right after "finished".
        if (arg == 3) {
            at.log.push_back(at.loop->hasTimer(at.self) ? "still set" : "finished");
            at.loop->nextTick([&at] { at.log.push_back("k"); });
        }
        // Thrown after the call is logged, so the test sees both the run and the report.
        if (arg == 4) throw std::runtime_error("boom");
    }
};

TEST(VirtualLoop, PlainCallTimersKeepTheOrderTheCancellingAndTheErrorsOfCallbackTimers) {
    rt::VirtualLoop loop;
    PlainCallLog at{&loop, {}};
    std::vector<std::string> reported;
    loop.uncaughtError.add([&](const rt::Value& v) { reported.push_back(v.toString()); });
    loop.setTimeout(10, [&] { at.log.push_back("f@" + std::to_string(static_cast<int>(loop.now()))); });
    loop.setTimeout(10, &PlainCallLog::call, &at, 1);
    const auto cleared = loop.setTimeout(10, &PlainCallLog::call, &at, 2);
    at.self = loop.setTimeout(5, &PlainCallLog::call, &at, 3);
    loop.setTimeout(20, &PlainCallLog::call, &at, 4);
    loop.setTimeout(20, [&] { at.log.push_back("g@" + std::to_string(static_cast<int>(loop.now()))); });
    // The negative delay puts it ahead of the timer at 5, yet it does not run inside this call, as
    // the empty log shows next.
    loop.setTimeout(-7, &PlainCallLog::call, &at, 5);  // as 0 ms: on a later turn
    EXPECT_TRUE(at.log.empty());
    EXPECT_TRUE(loop.hasTimer(cleared));
    loop.clearTimer(cleared);
    EXPECT_FALSE(loop.hasTimer(cleared));
    // Takes the cleared timer's place.
    loop.setTimeout(15, [&] { at.log.push_back("h@" + std::to_string(static_cast<int>(loop.now()))); });
    loop.advance(30);
    // Due time decides first and creation order breaks ties across both forms: "f" before "p1" at
    // 10, and "p4" before "g" at 20, where the throw by "p4" does not hold up "g".
    EXPECT_EQ(at.log, (std::vector<std::string>{"p5@0", "p3@5", "finished", "k", "f@10", "p1@10", "h@15",
                                                 "p4@20", "g@20"}));
    EXPECT_EQ(reported, (std::vector<std::string>{"Error: boom"}));
    EXPECT_FALSE(loop.hasTimer(at.self));
}

TEST(VirtualLoop, APlainCallClearedAheadOfAClearedCallbackLeavesNeitherToRun) {
    // The plain call is taken out of the queue at once, the callback's entry stays behind it: the
    // one after them must be the next to run, whichever of the two is cleared first.
    for (const bool callFirst : {false, true}) {
        SCOPED_TRACE(callFirst ? "plain call cleared first" : "callback cleared first");
        rt::VirtualLoop loop;
        std::vector<std::string> log;
        // Errors go into the same log, so a cleared entry that ran and failed would show up as an
        // extra line.
        loop.uncaughtError.add([&](const rt::Value& v) { log.push_back(v.toString()); });
        const auto call = loop.setTimeout(5, [](void* to, std::uint64_t) {
            static_cast<std::vector<std::string>*>(to)->push_back("call");
        }, &log, 0);
        const auto callback = loop.setTimeout(10, [&] { log.push_back("callback"); });
        loop.setTimeout(15, [&] { log.push_back("last"); });
        if (callFirst) loop.clearTimer(call);
        loop.clearTimer(callback);
        if (!callFirst) loop.clearTimer(call);
        EXPECT_FALSE(loop.hasTimer(call));
        EXPECT_FALSE(loop.hasTimer(callback));
        loop.advance(20);
        EXPECT_EQ(log, (std::vector<std::string>{"last"}));
    }
}

TEST(Random, RestoringTheDeviceSeededSourceGivesBackTheSameOne) {
    // Starts from the default source whatever an earlier test left behind, so that its address can
    // be compared later.
    rt::setRandom(nullptr);
    rt::Random* const own = &rt::random();
    rt::setRandom(std::make_shared<rt::SeededRandom>(1));
    EXPECT_NE(&rt::random(), own);
    rt::setRandom(nullptr);
    EXPECT_EQ(&rt::random(), own) << "not a new source opening the device again";
}

TEST(VirtualLoop, ManyTimersSetAndClearedRunAtTheirDueTimesInDueAndCreationOrder) {
    // Timers at drawn due times (with ties), most of them cleared before they run, some by the
    // callback of an earlier one; what runs is checked against a plain sorted list. Once with
    // callbacks only, once with every other timer a plain call.
    for (const bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "callbacks and plain calls" : "callbacks");
        // Seeded afresh in each pass, so both passes draw the same plan; the standard fixes this
        // generator's output, which keeps the plan the same on each platform.
        std::mt19937 draw(7);
        rt::VirtualLoop loop;
        struct Planned {
            double due;
            // May also name the timer itself or one that has already run; clearing it then changes
            // nothing.
            std::size_t clears;  // the timer this one clears when it runs
            bool cleared = false;
        };
        struct Play {
            rt::VirtualLoop& loop;
            std::vector<Planned> plan;
            std::vector<rt::Loop::TimerId> ids;
            std::vector<std::pair<double, std::size_t>> ran;
            void run(std::size_t i) {
                ran.emplace_back(loop.now(), i);
                // Reads an id by index, which holds because no timer runs before the advance
                // below, when all the ids have been stored.
                loop.clearTimer(ids[plan[i].clears]);
            }
            static void call(void* play, std::uint64_t i) { static_cast<Play*>(play)->run(i); }
        } play{loop, {}, {}, {}};
        // These names refer to the members of play, so what the test fills in is what the
        // callbacks read.
        auto& [_, plan, ids, ran] = play;
        std::vector<std::string> reported;  // none: a cleared timer's entry never runs
        loop.uncaughtError.add([&](const rt::Value& v) { reported.push_back(v.toString()); });
        constexpr std::size_t COUNT = 600;
        for (std::size_t i = 0; i < COUNT; ++i) {
            // Due times are whole numbers from 0 to 49, so 600 timers are bound to share many of
            // them.
            plan.push_back({static_cast<double>(draw() % 50), draw() % COUNT});
            ids.push_back(mixed && i % 2 == 1 ? loop.setTimeout(plan[i].due, &Play::call, &play, i)
                                              : loop.setTimeout(plan[i].due, [&play, i] { play.run(i); }));
        }
        for (std::size_t i = 0; i < COUNT; ++i)
            if (draw() % 3 != 0) {
                plan[i].cleared = true;
                loop.clearTimer(ids[i]);
            }
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < COUNT; ++i) {
            EXPECT_EQ(loop.hasTimer(ids[i]), !plan[i].cleared);
            if (!plan[i].cleared) order.push_back(i);
        }
        // A stable sort keeps timers with equal due times in index order, which is their creation
        // order.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return plan[a].due < plan[b].due; });
        std::vector<std::pair<double, std::size_t>> expected;
        for (std::size_t i : order) {
            // Replays the clearing without a loop: a timer that an earlier one cleared is skipped
            // and so clears nothing itself. Marking one that the walk has already passed has no
            // effect.
            if (plan[i].cleared) continue;
            expected.emplace_back(plan[i].due, i);
            plan[plan[i].clears].cleared = true;
        }
        loop.advance(100);
        EXPECT_EQ(ran, expected);
        // The streamed front() is evaluated only if the check fails, which means that the list has
        // an entry.
        EXPECT_TRUE(reported.empty()) << reported.front();
        for (const auto id : ids) EXPECT_FALSE(loop.hasTimer(id));
    }
}

TEST(VirtualLoop, AnIdOfAnEarlierLoopNamesNoTimerOfALaterOne) {
    // Each kind of timer against each kind: a callback's or a plain call's id.
    const auto set = [](rt::Loop& loop, bool call, bool& ran) {
        return call ? loop.setTimeout(5, [](void* flag, std::uint64_t) { *static_cast<bool*>(flag) = true; }, &ran, 0)
                    : loop.setTimeout(5, [&ran] { ran = true; });
    };
    for (const bool oldCall : {false, true})
        for (const bool newCall : {false, true}) {
            SCOPED_TRACE(std::string(oldCall ? "plain call" : "callback") + " then " +
                         (newCall ? "plain call" : "callback"));
            rt::Loop::TimerId old = 0;
            bool oldRan = false;
            {
                rt::VirtualLoop first;
                // The first loop is destroyed with this timer still pending, so its callback must
                // not run at all.
                old = set(first, oldCall, oldRan);
            }
            rt::VirtualLoop second;
            bool ran = false;
            const auto id = set(second, newCall, ran);
            EXPECT_NE(id, old);
            EXPECT_FALSE(second.hasTimer(old));
            // Must leave the new timer alone, even though it was the first set on its loop, just
            // as the old one was on its own.
            second.clearTimer(old);
            EXPECT_TRUE(second.hasTimer(id));
            second.advance(5);
            EXPECT_TRUE(ran);
            EXPECT_FALSE(oldRan);
        }
}

namespace {

std::string bits(double v) {
    char text[64];
    // Hexadecimal floating point shows a double exactly, so a difference in the last bit makes the
    // texts differ, where a rounded decimal could hide it.
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// A virtual loop that tells its next due time, as runAll reads it.
struct DueLoop : rt::VirtualLoop {
    using rt::Loop::nextDue;
};

// How a play moves the loop's time on: by three advances to the end, by an advance to each next
// timer until the last one at or before the end, or by runAll up to the end.
enum class Drive { inThreeAdvances, toEachTimer, byRunAll };

// Frames and timers on a virtual loop, as one frame listener and the timers see them: each frame's
// seconds bit for bit, each timer's and tick's time, frame time and place among the frames. The
// listener sets a timer (a callback or a plain call in turn) and queues a tick at every 20th
// frame; with `runs`, it is also handed frames in runs, and unless it `takes` none of them, it
// takes them up to each of those, which its call gets.
struct FramePlay {
    // The whole play runs inside the constructor, on a loop local to it. Afterwards the log and
    // the counters are what may be read; the loop pointer and note refer to things that are gone.
    explicit FramePlay(bool runs, bool takes = true, Drive drive = Drive::inThreeAdvances) {
        DueLoop loop;
        // Not a whole number of milliseconds, so rounding builds up in the frame times. A run that
        // summed them in another way would give different bits.
        loop.setFrameInterval(1000.0 / 60);
        const auto at = [&](const std::string& what) {
            log.push_back(what + " " + std::to_string(frames) + " " + bits(loop.now()) + " " + bits(loop.frameTime()));
        };
        note = at;
        this->loop = &loop;
        const auto call = [&](double seconds) {
            log.push_back(bits(seconds));
            if (++frames % 20 != 0) return;
            // Frame 20 sets a callback, frame 40 a plain call, and so on in turn.
            if (++called % 2 == 0)
                loop.setTimeout(7, &FramePlay::plain, this, 0);
            else
                loop.setTimeout(7, [&] { at("u"); });
            loop.nextTick([&] { at("k"); });
        };
        const auto run = [&](rt::Loop::FrameRun& run) {
            // Taking nothing leaves the frames to the ordinary call, which must give the same log.
            if (!takes) return;
            run.takeWhile([&](double seconds) {
                // Refuses a frame before counting it: with 19 frames seen, the 20th is left to the
                // listener's call, which counts it and sets the timer. A frame that is taken must
                // log exactly what the call would.
                if ((frames + 1) % 20 == 0) return false;
                log.push_back(bits(seconds));
                ++frames, ++inRuns;
                return true;
            });
        };
        if (runs)
            loop.addFrameListener(call, run);
        else
            loop.addFrameListener(call);
        loop.setTimeout(5, [&] { at("t"); });
        // Two plain calls at one time, the first setting another at that time.
        loop.setTimeout(50, &FramePlay::plain, this, 1);
        loop.setTimeout(50, &FramePlay::plain, this, 0);
        loop.setTimeout(100, [&] { at("t"); });
        const auto every = loop.setInterval(33, [&] { at("i"); });
        loop.setTimeout(400, [&] {
            // The last interval call was at 396. From here on, frames pass on half of the time
            // between them.
            at("slower");
            loop.clearTimer(every);
            loop.setTimeScale(0.5);
        });
        loop.setTimeout(700, [&] {
            at("stalls");
            loop.setFrameInterval(150);  // more than a frame passes on
        });
        loop.setTimeout(1200, [&] {
            at("no frames");
            loop.setFrameInterval(0);
        });
        loop.setTimeout(1500, [&] {
            at("frames");
            loop.setTimeScale(1);
            loop.setFrameInterval(10);
        });
        loop.setTimeout(1800, [&] {
            at("stalls at scale 1");
            loop.setFrameInterval(120);
        });
        constexpr double END = 2503;
        switch (drive) {
            case Drive::inThreeAdvances:
                // The pieces add up to 2503, the same as END, and their borders at 3 and 503 match
                // no timer set above. An advance that stops between events must leave no trace in
                // the log.
                loop.advance(3);
                loop.advance(500);
                loop.advance(2000);
                break;
            case Drive::toEachTimer:
                // Reads the next due time anew after each advance, since frames on the way may set
                // timers. The maximum keeps the step from being negative. Time stops at the last
                // timer and not at END, so this log is compared with the one from runAll and not
                // with the three advances.
                for (double due; (due = loop.nextDue()) <= END;) loop.advance(std::max(0.0, due - loop.now()));
                break;
            case Drive::byRunAll:
                loop.runAll(END);
                break;
        }
        at("end");
    }
    // A plain call's timer: 1 sets another plain call due at once.
    static void plain(void* play, std::uint64_t what) {
        auto& at = *static_cast<FramePlay*>(play);
        at.note(what == 0 ? "p" : "q");
        // Passes 0 on, so the new call logs "p" and sets nothing more; the chain ends after one
        // link.
        if (what == 1) at.loop->setTimeout(0, &FramePlay::plain, play, 0);
    }
    std::function<void(const std::string&)> note;
    rt::VirtualLoop* loop = nullptr;
    std::vector<std::string> log;
    // Counts frames of both sorts, called and taken in runs, so it gives each log line its place
    // among them.
    std::size_t frames = 0;
    std::size_t called = 0;  // frames at which the listener set a timer
    std::size_t inRuns = 0;
};

}  // namespace

TEST(VirtualLoop, RunAllPassesFramesAndRunsTimersAsAnAdvanceToEachNextTimerDoes) {
    for (const bool runs : {false, true}) {
        SCOPED_TRACE(runs ? "frames taken in runs" : "frames called");
        const FramePlay steps(runs, true, Drive::toEachTimer);
        const FramePlay all(runs, true, Drive::byRunAll);
        EXPECT_EQ(all.log, steps.log);
        EXPECT_EQ(all.frames, steps.frames);
        // Makes sure that frames did set timers on the way; otherwise equal logs would prove
        // little.
        EXPECT_GT(steps.called, 3u);
    }
}

TEST(VirtualLoop, FramesTakenInRunsPassAsTheListenersCallsWouldInTheSameOrderWithTimers) {
    // The reference: a listener without a run handler, which gets each frame as a call.
    const FramePlay calls(false);
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "taken in runs" : "runs left");
        const FramePlay runs(true, takes);
        EXPECT_EQ(runs.log, calls.log);
        EXPECT_EQ(runs.frames, calls.frames);
        EXPECT_EQ(runs.called, calls.called);
        EXPECT_GT(runs.called, 3u);
        // Equal logs alone would also come from a loop that offers no runs, so more than half of
        // the frames must have been taken that way.
        if (takes) EXPECT_GT(runs.inRuns, runs.frames / 2) << "the runs were not used";
    }
}

TEST(VirtualLoop, FramesGoInRunsOnlyToAListenerThatIsAlone) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(10);
    std::string order;
    const auto quiet = loop.addFrameListener([&](double) { order += "q"; },
                                             [&](rt::Loop::FrameRun& run) {
                                                 // Logs how many frames the run gave; as the
                                                 // condition accepts each one, "r3" means that a
                                                 // single run took all three.
                                                 order += "r" + std::to_string(run.takeWhile([](double) { return true; }));
                                             });
    const auto other = loop.addFrameListener([&](double) { order += "o"; });
    loop.advance(30);
    // With a second listener present, the frames go one by one to both in the order they were
    // added, so neither gets ahead of the other.
    EXPECT_EQ(order, "qoqoqo");
    order.clear();
    loop.removeFrameListener(other);
    loop.advance(30);
    EXPECT_EQ(order, "r3");
    order.clear();
    loop.removeFrameListener(quiet);
    // Has no run handler, so its frames must come as calls even though the listener before it took
    // runs.
    loop.addFrameListener([&](double) { order += "p"; });
    loop.advance(20);
    EXPECT_EQ(order, "pp") << "a removed listener's run is gone with it";
}
