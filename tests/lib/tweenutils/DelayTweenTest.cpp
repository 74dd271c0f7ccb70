/*
 * Checks a promise tied to a tween: it fulfils when the tween completes or, when the third
 * argument is true, once the tween's length has passed even if the tween never ran. The tweens
 * change one field of a shared object on a virtual loop, so the tests can look just before and
 * just after an end.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lib/promise/delayTween.h"
#include "runtime/Loop.h"
#include "runtime/tween/Tween.h"
#include "support/ValueEquality.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60;

struct Dot {
    double x = 0;
};

class DelayTweenTest : public ::testing::Test {
protected:
    DelayTweenTest() { loop.setFrameInterval(FRAME_MS); }
    // Takes an absolute time and turns it into the step that advance expects, so successive calls
    // in a test must not go back in time.
    void at(double ms) { loop.advance(ms - loop.now()); }
    std::shared_ptr<rt::Tween> move(double seconds, rt::TweenVars vars = {}) {
        return rt::Tween::to(dot, seconds, vars.prop(rt::fieldProperty("x", dot, &Dot::x), 1));
    }
    rt::VirtualLoop loop;
    std::shared_ptr<Dot> dot = std::make_shared<Dot>();
    std::string log;
};

TEST_F(DelayTweenTest, WithoutATweenOrForLengthZeroFulfilsOnTheNextFlush) {
    auto none = lib::delayTween(nullptr);
    auto zero = lib::delayTween(move(0), "v");
    none.then([&] { log += "called"; });
    EXPECT_EQ(log, "");  // not within the call
    loop.runUntilIdle();
    // Without a value argument the promise fulfils with true.
    EXPECT_EQ(none.completionValue(), rt::Value(true));
    EXPECT_EQ(zero.completionValue(), rt::Value("v"));
    EXPECT_EQ(log, "called");
}

TEST_F(DelayTweenTest, TheTweensOwnCompletionRunsFirstAndStaysInstalled) {
    auto t = move(
        0.5, rt::TweenVars().onComplete({[&](const rt::Args& a) { log += "own" + a[0].toString(); }, {1}}));
    // The tween already has a completion callback, and delayTween must add to it rather than
    // replace it. The log order shows the tween's own callback running before the promise's.
    auto p = lib::delayTween(t, 42);
    p.then([&](const rt::Value& v) { log += ";resolved" + v.toString(); });
    at(400);
    EXPECT_FALSE(p.completed());
    at(600);
    EXPECT_EQ(log, "own1;resolved42");
    log.clear();
    // Started again at 600 ms, the tween ends near 1100. Its own callback runs a second time,
    // while the promise has already settled and adds nothing.
    t->restart();
    at(1200);
    EXPECT_EQ(log, "own1");
}

TEST_F(DelayTweenTest, TweenStoppedBeforeItsEndLeavesThePromisePendingUnlessSafe) {
    auto killed = move(0.5);
    auto pending = lib::delayTween(killed);
    // This tween stays paused and cannot complete by itself, so the 0.5 s length alone decides:
    // still open at 499 ms, fulfilled at 500.
    auto paused = rt::Tween::to(dot, 0.5, rt::TweenVars().paused());
    auto safe = lib::delayTween(paused, "safe", true);
    killed->kill();
    at(499);
    EXPECT_FALSE(safe.completed());
    at(500);
    EXPECT_EQ(safe.completionValue(), rt::Value("safe"));
    at(5000);
    EXPECT_FALSE(pending.completed());
}

}  // namespace
