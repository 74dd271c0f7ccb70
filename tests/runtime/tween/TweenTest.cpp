/*
 * Checks how tweens move an object's fields over time, when their callbacks run and what ends
 * them, then checks the easing curves on their own. The fixture owns a loop with a hand-driven
 * clock and one sprite; tweens are created without naming a loop and progress as `at` advances it.
 * The tests cover tweens competing for a property, pausing and seeking, targets that are
 * destroyed, callbacks that throw, and loops that end before their tweens. Value tolerances mostly
 * allow for the distance covered in one frame, since values change on frames and not in between.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/Loop.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"

namespace {

// Each property needs a shared pointer to its owner, so a sprite has to be created with
// `make_shared`. On a plain stack object `shared_from_this` has no owner to share and would throw.
struct Sprite : std::enable_shared_from_this<Sprite> {
    double x = 0, y = 0;
    // The string is the name the property goes by later, as in `animates("x")`.
    rt::TweenProperty X() { return rt::fieldProperty("x", shared_from_this(), &Sprite::x); }
    rt::TweenProperty Y() { return rt::fieldProperty("y", shared_from_this(), &Sprite::y); }
};

constexpr double FRAME_MS = 1000.0 / 60;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { loop.setFrameInterval(FRAME_MS); }
    // Advances to `ms` since the test began.
    void at(double ms) { loop.advance(ms - loop.now()); }
    rt::VirtualLoop loop;
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
    // A shorthand for the object behind `sprite`, which therefore has to be declared first.
    Sprite& s = *sprite;
    std::string log;
};

TEST_F(TweenTest, RunsToItsEndValuesOverItsDurationWithCallbacks) {
    int updates = 0;
    // The returned tween is dropped here and in many tests below, yet it plays on, so a caller
    // need not hold it to keep it running.
    rt::Tween::to(sprite, 1,
                  rt::TweenVars()
                      .prop(s.X(), 100)
                      .prop(s.Y(), -50)
                      .ease(rt::Ease::linear)
                      .onStart([&] { log += "start(" + rt::numberToString(s.x) + ")"; })
                      .onUpdate([&] { ++updates; })
                      .onComplete({[&](const rt::Args& a) { log += "complete:" + a[0].toString(); }, {"p"}}));
    // Creating a tween of nonzero length writes nothing until a frame runs.
    EXPECT_EQ(s.x, 0);
    at(500);
    // Half of 100, give or take the 1.67 that one frame covers; `y` travels half as far and gets
    // half the tolerance.
    EXPECT_NEAR(s.x, 50, 100 * FRAME_MS / 1000);
    EXPECT_NEAR(s.y, -25, 50 * FRAME_MS / 1000);
    // `onStart` saw 0, so it ran before the first write to `x`.
    EXPECT_EQ(log, "start(0)");
    at(1000 + FRAME_MS);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, -50);
    EXPECT_EQ(log, "start(0)complete:p");
    // A second holds 60 frames; 59 leaves room for one frame lost to rounding at either end.
    EXPECT_GE(updates, 59);
    // Another second brings no second completion.
    at(2000);
    EXPECT_EQ(log, "start(0)complete:p");
}

TEST_F(TweenTest, ZeroLengthTweenAppliesItsEndValuesBeforeReturning) {
    // With no duration the values, the completion and the release all happen inside `to`, so the
    // loop is not advanced in this test.
    auto t = rt::Tween::to(sprite, 0, rt::TweenVars().prop(s.X(), 7).onComplete([&] { log += "done"; }));
    EXPECT_EQ(s.x, 7);
    EXPECT_EQ(log, "done");
    EXPECT_DOUBLE_EQ(t->progress(), 1);
    EXPECT_TRUE(t->isReleased());
}

TEST_F(TweenTest, DelayedTweenReadsItsStartValuesWhenItStarts) {
    rt::Tween::to(sprite, 0.5, rt::TweenVars().prop(s.X(), 10).ease(rt::Ease::linear).delay(1));
    at(900);
    EXPECT_EQ(s.x, 0);
    s.x = 20;  // moved meanwhile: the tween runs from here
    at(1250);
    // From 20 to 10 in 0.5 s, starting at 1000 ms: at 1250 it is halfway, at 15. Start values read
    // at creation would have given 5.
    EXPECT_NEAR(s.x, 15, 10 * FRAME_MS / 500);
    at(1500 + FRAME_MS);
    EXPECT_EQ(s.x, 10);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOut) {
    auto t = rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100));
    EXPECT_EQ(t->ease(), &rt::Ease::quadOut);
    t->setProgress(0.5);
    // The curve is 1 - (1 - t)^2, which at 0.5 gives 0.75, so `x` is at 75 and not at 50.
    EXPECT_DOUBLE_EQ(s.x, 75);
}

TEST_F(TweenTest, NewerTweenTakesOverAPropertyWhileTheOlderGoesOnWithTheRest) {
    auto a = rt::Tween::to(
        sprite, 1, rt::TweenVars().prop(s.X(), 100).prop(s.Y(), 100).ease(rt::Ease::linear).onComplete([&] {
            log += "a";
        }));
    at(500);
    // Takes `x` from the running tween by animating the same property of the same target; `y`
    // stays with the older one.
    auto b = rt::Tween::to(
        sprite, 1, rt::TweenVars().prop(s.X(), -100).ease(rt::Ease::linear).onComplete([&] { log += "b"; }));
    at(1000 + FRAME_MS);
    EXPECT_EQ(s.y, 100);  // a finished y
    EXPECT_LT(s.x, 0);    // b has x, going down from about 50
    EXPECT_FALSE(a->animates("x"));
    EXPECT_TRUE(b->animates("x"));
    // Losing `x` did not stop the older tween from completing at its own time.
    EXPECT_EQ(log, "a");
    at(1500 + FRAME_MS);
    EXPECT_EQ(s.x, -100);
    EXPECT_EQ(log, "ab");
}

TEST_F(TweenTest, OlderTweenLeftWithNothingToAnimateIsKilled) {
    auto other = std::make_shared<Sprite>();
    auto a = rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100).onComplete([&] { log += "a"; }));
    auto c = rt::Tween::to(other, 1, rt::TweenVars().prop(other->X(), 100).onComplete([&] { log += "c"; }));
    // Having nothing to animate from the outset is allowed. A tween is killed for losing its last
    // property to another, which is a different case.
    auto wait =
        rt::Tween::to(sprite, 1, rt::TweenVars().onComplete([&] { log += "w"; }));  // animates nothing
    at(200);
    // Claims the one property the first tween had, so that tween ends without its `onComplete`.
    rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 5).onComplete([&] { log += "b"; }));
    at(300);
    EXPECT_TRUE(a->killed());
    EXPECT_FALSE(c->killed());  // another target keeps its tween
    EXPECT_FALSE(wait->killed());
    at(2000);
    EXPECT_EQ(s.x, 5);
    // The second and third tweens end at 1000 ms in the order they were created, this last one at
    // 1200, and the killed one leaves no letter.
    EXPECT_EQ(log, "cwb");
}

TEST_F(TweenTest, EndlessYoyoComesBackToTheStartValues) {
    s.x = 10;
    int completes = 0;
    auto t = rt::Tween::to(
        sprite, 0.5, rt::TweenVars().prop(s.X(), 20).repeat(-1).yoyo().onComplete([&] { ++completes; }));
    // 500 ms is exactly frame 30. Stopping half a frame later makes sure that frame has run and
    // the next has not, whatever the rounding.
    at(500 + FRAME_MS / 2);  // the frame on the turn
    EXPECT_NEAR(s.x, 20, 0.01);
    at(1000 + FRAME_MS / 2);
    EXPECT_NEAR(s.x, 10, 0.01);
    // Twenty cycles of 500 ms, an even number, so the value is back at its start.
    at(10000 + FRAME_MS / 2);
    EXPECT_NEAR(s.x, 10, 0.01);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t->isActive());
    at(10100);
    // 100 ms into a cycle of 500 is 0.2; one frame is 0.033 of a cycle, within the tolerance.
    EXPECT_NEAR(t->progress(), 0.2, 0.04);  // of the current cycle
}

TEST_F(TweenTest, FiniteRepeatsCompleteOnceAtTheEndOfTheLastCycle) {
    int completes = 0;
    // Two repeats after the first pass make three cycles of 250 ms, so completion is due at 750.
    rt::Tween::to(sprite, 0.25, rt::TweenVars().prop(s.X(), 10).repeat(2).onComplete([&] { ++completes; }));
    at(700);
    EXPECT_EQ(completes, 0);
    at(750 + FRAME_MS);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(s.x, 10);
}

TEST_F(TweenTest, PauseHoldsTimeAndResumeGoesOnFromThere) {
    auto t = rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100).ease(rt::Ease::linear));
    at(250);
    t->pause();
    const double held = s.x;
    at(5000);
    EXPECT_EQ(s.x, held);
    EXPECT_FALSE(t->isActive());
    // A quarter was played before the pause, so 750 ms remain and the end moves to 5750.
    t->resume();
    at(5500);
    EXPECT_NEAR(s.x, held + 50, 2);
    at(5750 + FRAME_MS);
    EXPECT_EQ(s.x, 100);
}

TEST_F(TweenTest, SettingProgressJumpsAndPlaysOnFromThere) {
    auto t = rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100).ease(rt::Ease::linear).onComplete([&] {
        log += "done";
    }));
    // Applied at once, without a frame. The remaining half then runs from here, which gives 75 at
    // 250 ms.
    t->setProgress(0.5);
    EXPECT_EQ(s.x, 50);
    EXPECT_DOUBLE_EQ(t->progress(), 0.5);
    at(250);
    EXPECT_NEAR(s.x, 75, 2);
    // Jumping to the end completes the tween on the spot, callback included.
    t->setProgress(1);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(log, "done");
    EXPECT_TRUE(t->isReleased());
    t->setProgress(0);  // a finished tween goes back into play
    EXPECT_EQ(s.x, 0);
    // The replay began at 250 ms and takes the full second, and it fires `onComplete` a second
    // time.
    at(1250 + FRAME_MS);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(log, "donedone");
}

TEST_F(TweenTest, KillingATargetsTweensLeavesOtherTargetsRunning) {
    auto other = std::make_shared<Sprite>();
    auto a1 = rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100));
    // Would run from 2000 to 3000 ms if it survived, which is why the test goes on to 3500 and
    // checks that `y` is still 0.
    auto a2 = rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.Y(), 100).delay(2));
    auto b = rt::Tween::to(other, 1, rt::TweenVars().prop(other->X(), 100));
    at(100);
    EXPECT_EQ(rt::Tween::getTweensOf(&s).size(), 2u);
    // With `true` the list is limited to tweens that have begun. The assertion stops the test
    // before the index below could read an empty list.
    ASSERT_EQ(rt::Tween::getTweensOf(&s, true).size(), 1u);  // the delayed one has not started
    EXPECT_EQ(rt::Tween::getTweensOf(&s, true)[0], a1);
    rt::Tween::killTweensOf(&s);
    EXPECT_TRUE(rt::Tween::getTweensOf(&s).empty());
    const double x = s.x;
    at(3500);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(other->x, 100);
    EXPECT_TRUE(rt::Tween::getTweensOf(other.get()).empty());  // finished ones are let go
}

TEST_F(TweenTest, TweenEndsQuietlyOnceItsTargetIsGone) {
    auto target = std::make_shared<Sprite>();
    // The tween is kept in a variable so that it can still be asked about its state after it ends.
    auto t =
        rt::Tween::to(target, 1, rt::TweenVars().prop(target->X(), 100).onComplete([&] { log += "done"; }));
    at(200);
    // This was the last owner the test held, so the tween itself must not keep its target alive.
    // It is killed instead, and `onComplete` stays silent.
    target.reset();  // a setter call now would write freed memory; the sanitizer build would tell
    at(2000);
    EXPECT_TRUE(t->killed());
    EXPECT_EQ(log, "");
}

TEST_F(TweenTest, FieldOfAnotherObjectIsNotWrittenOnceThatObjectIsGone) {
    auto owner = std::make_shared<Sprite>();
    // The tween's target is `sprite`, but one property belongs to `owner`, so the target's
    // lifetime says nothing about whether `x` can still be written.
    rt::Tween::to(sprite, 1, rt::TweenVars().prop(owner->X(), 100).prop(s.Y(), 100).ease(rt::Ease::linear));
    at(200);
    owner.reset();
    at(1000 + FRAME_MS);
    EXPECT_EQ(s.y, 100);  // the tween goes on with what is left
}

TEST_F(TweenTest, DelayedCallRunsOnAFrameAfterItsTimeAndCanBeCancelled) {
    double firedAt = -1;
    // Even with a delay of 0 the call waits for a frame, so code after this line runs before it.
    rt::Tween::delayedCall(0, [&] { log += "zero"; });
    EXPECT_EQ(log, "");
    // The braces pair the callback with the arguments it will be given, here a single "p".
    auto d = rt::Tween::delayedCall(0.5, {[&](const rt::Args& a) {
                                              firedAt = loop.now();
                                              log += a[0].toString();
                                          },
                                          {"p"}});
    auto cancelled = rt::Tween::delayedCall(0.2, [&] { log += "never"; });
    cancelled->kill();
    at(FRAME_MS);
    EXPECT_EQ(log, "zero");
    at(1000);
    EXPECT_EQ(log, "zerop");
    EXPECT_GE(firedAt, 500);
    // Calls run on frames, so this one may be up to a frame late but not early.
    EXPECT_LT(firedAt, 500 + FRAME_MS);
}

TEST_F(TweenTest, ThrowingCallbackIsReportedAndOtherTweensGoOn) {
    std::vector<rt::Value> errors;
    // Exceptions leaving a callback arrive here instead of escaping from `advance`, which lets the
    // frame go on to the other tweens.
    loop.uncaughtError.add([&](const rt::Value& v) { errors.push_back(v); });
    rt::Tween::to(sprite, 0.1, rt::TweenVars().prop(s.X(), 1).onComplete([] { throw rt::Thrown("boom"); }));
    auto other = std::make_shared<Sprite>();
    rt::Tween::to(other, 0.5, rt::TweenVars().prop(other->X(), 1));
    at(1000);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toString(), "boom");
    EXPECT_EQ(other->x, 1);
}

TEST_F(TweenTest, CurveRunsThroughTheGivenPoint) {
    auto t = rt::Tween::to(
        sprite, 1, rt::TweenVars().through(s.X(), {80}, 100).through(s.Y(), {-50}, 0).ease(rt::Ease::linear));
    t->setProgress(0.5);
    EXPECT_NEAR(s.x, 80, 1e-9);
    EXPECT_NEAR(s.y, -50, 1e-9);
    t->setProgress(0.25);
    EXPECT_LT(s.y, -20);  // bends towards the point, not straight
    t->setProgress(1);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 0);
}

TEST_F(TweenTest, FromValueOverridesTheValueAtTheStart) {
    s.x = 500;
    // The given start replaces the 500 in the field, so halfway is 5; starting from the field
    // would give 255.
    rt::Tween::to(sprite, 1, rt::TweenVars().fromTo(s.X(), 0, 10).ease(rt::Ease::linear));
    at(500);
    EXPECT_NEAR(s.x, 5, 0.2);
}

TEST_F(TweenTest, AfterAStallGoesOnFromWhereItStood) {
    rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100).ease(rt::Ease::linear));
    at(500);
    const double before = s.x;
    // Lets the clock run on for five seconds while the tween stands still, then restores frames
    // and runs one.
    loop.setFrameInterval(0);
    at(5500);
    loop.setFrameInterval(FRAME_MS);
    at(5500 + FRAME_MS);
    // The long gap counts as no more than `MAX_FRAME_MS`. At 100 per second `x` grows by a tenth
    // of that number, where the full gap would have finished the tween.
    EXPECT_NEAR(s.x, before + 100 * rt::Loop::MAX_FRAME_MS / 1000, 1e-6);
}

TEST_F(TweenTest, TimeScalePlaysFaster) {
    loop.setTimeScale(4);
    rt::Tween::to(sprite, 1, rt::TweenVars().prop(s.X(), 100).onComplete([&] { log += "done"; }));
    // At four times the speed a tween of 1 s is over after 250 ms on the loop's clock.
    at(250 + FRAME_MS);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(log, "done");
}

// Makes its own loops in place of the fixture's, since the first has to be destroyed while a tween
// is still running on it.
TEST(TweenManagerTest, EachLoopHasItsOwnTweensAndTheyGoWithIt) {
    auto s = std::make_shared<Sprite>();
    auto outerCalls = std::make_shared<int>(0);
    {
        rt::VirtualLoop first;
        first.setFrameInterval(FRAME_MS);
        // Owns a shared counter: the sanitizer build tells if the tween outlives its loop.
        rt::Tween::to(s, 10, rt::TweenVars().prop(s->X(), 1).onComplete([outerCalls] { ++*outerCalls; }));
        // 100 ms into a tween of 10 s, so it is unfinished when the block closes.
        first.advance(100);
    }
    // The lambda held a second reference. A count of 1 shows that the callback, and so what the
    // dead loop had stored, is gone.
    EXPECT_EQ(outerCalls.use_count(), 1);
    rt::VirtualLoop second;
    second.setFrameInterval(FRAME_MS);
    EXPECT_TRUE(rt::Tween::getTweensOf(s.get()).empty());
    rt::Tween::to(s, 0.1, rt::TweenVars().prop(s->X(), 3));
    second.advance(200);
    EXPECT_EQ(s->x, 3);
}

// ---- eases ----------------------------------------------------------------

struct EaseCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    rt::EaseFunction fn;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, MeetsItsEndPoints) {
    // Tweens rely on every curve mapping 0 to 0 and 1 to 1. The small tolerance is for the curves
    // that reach the ends through rounded arithmetic.
    EXPECT_NEAR(GetParam().fn(0), 0, 1e-12);
    EXPECT_NEAR(GetParam().fn(1), 1, 1e-12);
    EXPECT_TRUE(std::isfinite(GetParam().fn(0.5)));
}

INSTANTIATE_TEST_SUITE_P(
    All, EaseTest,
    ::testing::Values(EaseCase{"linear", rt::Ease::linear}, EaseCase{"quadIn", rt::Ease::quadIn},
                      EaseCase{"quadOut", rt::Ease::quadOut}, EaseCase{"quadInOut", rt::Ease::quadInOut},
                      EaseCase{"cubicIn", rt::Ease::cubicIn}, EaseCase{"cubicOut", rt::Ease::cubicOut},
                      EaseCase{"cubicInOut", rt::Ease::cubicInOut}, EaseCase{"quartIn", rt::Ease::quartIn},
                      EaseCase{"quartOut", rt::Ease::quartOut}, EaseCase{"quartInOut", rt::Ease::quartInOut},
                      EaseCase{"sineIn", rt::Ease::sineIn}, EaseCase{"sineOut", rt::Ease::sineOut},
                      EaseCase{"sineInOut", rt::Ease::sineInOut}, EaseCase{"expoIn", rt::Ease::expoIn},
                      EaseCase{"expoOut", rt::Ease::expoOut}, EaseCase{"expoInOut", rt::Ease::expoInOut},
                      EaseCase{"backIn", rt::Ease::backIn}, EaseCase{"backOut", rt::Ease::backOut},
                      EaseCase{"backInOut", rt::Ease::backInOut}, EaseCase{"elasticIn", rt::Ease::elasticIn},
                      EaseCase{"elasticOut", rt::Ease::elasticOut},
                      EaseCase{"elasticInOut", rt::Ease::elasticInOut},
                      EaseCase{"bounceIn", rt::Ease::bounceIn}, EaseCase{"bounceOut", rt::Ease::bounceOut},
                      EaseCase{"bounceInOut", rt::Ease::bounceInOut}),
    [](const auto& info) { return std::string(info.param.name); });

// Extremes of an ease over [0, 1], sampled.
std::pair<double, double> range(rt::EaseFunction f) {
    // Starting at 0 is harmless because the eases begin there; for a function that stays above 0
    // the minimum would be reported as 0.
    double lo = 0, hi = 0;
    // 1001 samples, both ends included. A peak between two samples is slightly underestimated, so
    // overshoots are compared with a tolerance.
    for (int i = 0; i <= 1000; ++i) {
        lo = std::min(lo, f(i / 1000.0));
        hi = std::max(hi, f(i / 1000.0));
    }
    return {lo, hi};
}

TEST(EaseShapes, BackOvershootsAndTheOthersHaveTheirKnownValues) {
    EXPECT_NEAR(range(rt::Ease::backOut).second, 1.1, 0.01);  // about 10 % past the end
    EXPECT_NEAR(range(rt::Ease::backIn).first, -0.1, 0.01);   // and before the start
    EXPECT_LT(range(rt::Ease::backInOut).first, 0);
    EXPECT_GT(range(rt::Ease::backInOut).second, 1);
    EXPECT_GT(range(rt::Ease::elasticOut).second, 1);
    // A bounce touches the end value but does not pass it, unlike the back and elastic curves
    // above.
    EXPECT_LE(range(rt::Ease::bounceOut).second, 1 + 1e-12);
    EXPECT_DOUBLE_EQ(rt::Ease::quadOut(0.5), 0.75);
    EXPECT_DOUBLE_EQ(rt::Ease::cubicIn(0.5), 0.125);
    // The first half is 4t^3: 4 x 0.015625 = 0.0625.
    EXPECT_DOUBLE_EQ(rt::Ease::cubicInOut(0.25), 0.0625);
    // 1 - (1 - t)^4 is 1 - 0.0625 at the middle.
    EXPECT_DOUBLE_EQ(rt::Ease::quartOut(0.5), 0.9375);
    EXPECT_NEAR(rt::Ease::sineInOut(0.5), 0.5, 1e-12);
    // The exponent is 10(t - 1), which is -5 at the middle.
    EXPECT_DOUBLE_EQ(rt::Ease::expoIn(0.5), std::pow(2, -5));
}

}  // namespace
