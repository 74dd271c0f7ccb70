/*
 * Checks tween helpers that add callbacks, chain tweens into a timeline, finish the tweens of one
 * target and feed a changing number to a setter. The fixture moves a shared Point on a virtual
 * loop, and callbacks made by note() append their name and arguments to a log, so the call order
 * can be compared as one string. Tests advance the loop with at(), which takes an absolute time.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/utils/TweenUtils.h"
#include "runtime/Loop.h"
#include "runtime/tween/Ease.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60;

struct Point {
    double x = 0, y = 0;
};

class TweenUtilsTest : public ::testing::Test {
protected:
    TweenUtilsTest() { loop.setFrameInterval(FRAME_MS); }
    void at(double ms) { loop.advance(ms - loop.now()); }
    std::function<void(const rt::Args&)> note(std::string name) {
        return [this, name](const rt::Args& params) {
            log += name;
            for (auto& p : params) log += "(" + p.toString() + ")";
        };
    }
    // Adds the x property and a linear ease to the given vars, so callbacks already in them stay,
    // and x is proportional to the elapsed time.
    std::shared_ptr<rt::Tween> move(double to, double seconds, rt::TweenVars vars = {}) {
        return rt::Tween::to(point, seconds,
                             vars.prop(rt::fieldProperty("x", point, &Point::x), to).ease(rt::Ease::linear));
    }
    rt::VirtualLoop loop;
    std::shared_ptr<Point> point = std::make_shared<Point>();
    double& x = point->x;
    std::string log;
};

TEST_F(TweenUtilsTest, WithoutATweenTheCallbackRunsAtOnce) {
    EXPECT_EQ(lib::TweenUtils::onComplete(nullptr, note("a"), {1, "b"}), nullptr);
    EXPECT_EQ(log, "a(1)(b)");
    lib::TweenUtils::onStart(nullptr, note("s"));
    EXPECT_EQ(log, "a(1)(b)s");
}

struct OrderCase {
    const char* name;
    bool keepOrder;
    const char* expected;
};

class TweenUtilsOrder : public TweenUtilsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TweenUtilsOrder, AddedCallbacksWrapTheTweensOwn) {
    auto t = move(1, 0.1, rt::TweenVars().onComplete({note("X"), {"x"}}));
    lib::TweenUtils::onComplete(t, note("A"), {}, false, GetParam().keepOrder);
    // Each added callback goes around those already there: without keepOrder B runs before A and A
    // before X, with it X comes first.
    lib::TweenUtils::onComplete(t, note("B"), {2}, false, GetParam().keepOrder);
    at(500);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, TweenUtilsOrder,
                         ::testing::Values(OrderCase{"LastAddedFirst", false, "B(2)AX(x)"},
                                           OrderCase{"KeptInOrder", true, "X(x)AB(2)"}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(TweenUtilsTest, CleanupPutsTheEarlierCallbackBack) {
    auto tl = lib::TweenUtils::queue({move(10, 0.1)});
    tl->setCallback(rt::TweenEvent::Start, [&] { log += "own"; });
    lib::TweenUtils::onStart(tl, note("once"), {}, true);
    at(500);
    EXPECT_EQ(log, "onceown");
    // The first start ran both callbacks and removed the added one, so the restart logs only
    // "own".
    tl->restart();
    at(1000);
    EXPECT_EQ(log, "onceownown");
}

TEST_F(TweenUtilsTest, WaitAndQueuePlayInARow) {
    EXPECT_EQ(lib::TweenUtils::wait(0), nullptr);
    EXPECT_EQ(lib::TweenUtils::wait(-1), nullptr);
    auto w = lib::TweenUtils::wait(0.5);
    ASSERT_TRUE(w);
    // The null entry is skipped, which leaves two children of 0.5 s each.
    auto tl = lib::TweenUtils::queue({nullptr, w, move(100, 0.5)});
    EXPECT_EQ(tl->children().size(), 2u);
    EXPECT_DOUBLE_EQ(tl->duration(), 1);
    at(450);
    EXPECT_EQ(x, 0);
    at(750);
    // Halfway through the move; the tolerance covers one frame, which is worth about 3.3.
    EXPECT_NEAR(x, 50, 4);
}

TEST_F(TweenUtilsTest, CompleteTweensOfJumpsToTheEndLastFirst) {
    rt::Tween::to(point, 1, rt::TweenVars().prop(rt::fieldProperty("y", point, &Point::y), 5).onComplete([&] {
        log += "1";
    }));
    move(100, 1, rt::TweenVars().onComplete([&] { log += "2"; }));
    auto z = std::make_shared<Point>();
    auto other = rt::Tween::to(z, 1, rt::TweenVars().prop(rt::fieldProperty("x", z, &Point::x), 1));
    at(100);
    // Matches by target, so both tweens of the point finish, the later one first, and the one on z
    // runs on.
    lib::TweenUtils::completeTweensOf(point.get());
    EXPECT_EQ(x, 100);
    EXPECT_EQ(point->y, 5);
    EXPECT_EQ(log, "21");
    EXPECT_TRUE(other->isActive());
}

TEST_F(TweenUtilsTest, TweenNumberFollowsTimeAtALimitedRateAndEndsOnTheTarget) {
    std::vector<double> values, times;
    auto t = lib::TweenUtils::tweenNumber(
        point,
        [&](double v) {
            values.push_back(v);
            times.push_back(loop.now());
        },
        0, 100, 1, rt::TweenVars().ease(rt::Ease::cubicIn), 0.1);
    at(2000);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 100);
    EXPECT_LE(values.size(), 11u);  // about one call per 0.1 s
    EXPECT_GT(times.front(), 100);  // first only after more than one interval
    // Leaves out the last gap, since the call that delivers the end value need not wait for the
    // interval.
    for (std::size_t i = 1; i + 1 < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 100);
    // The number follows the time, not the ease.
    EXPECT_NEAR(values.front(), times.front() / 10, 2);
    // The ease is still kept on the tween, though at 117 ms a cubic start would give about 0.16,
    // not 11.7.
    EXPECT_EQ(t->ease(), &rt::Ease::cubicIn);
}

TEST_F(TweenUtilsTest, TweenNumberOfLengthZeroGivesTheEndAtOnce) {
    std::vector<double> values;
    lib::TweenUtils::tweenNumber(
        point, [&](double v) { values.push_back(v); }, 3, 7, 0);
    EXPECT_EQ(values, std::vector<double>{7});
}

}  // namespace
