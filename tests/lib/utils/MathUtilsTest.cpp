/*
 * Checks the number helpers of MathUtils, above all at edge values such as signed zero and NaN.
 * The random helpers draw from a shared source installed through rt::setRandom, so their tests run
 * in a fixture that swaps in a scripted or seeded source and takes it out afterwards. The other
 * tests need no set-up and mostly compare exactly, so even a changed order of rounding shows up.
 */
#include "lib/utils/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using lib::MathUtils;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PI = 3.141592653589793;

// A uniform source that answers a fixed list of values, then repeats the last.
class ScriptedRandom : public rt::Random {
public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    // The index stops at the last element, so {0.5} answers 0.5 for ever. The list must hold at
    // least one value, because size() - 1 is unsigned and wraps for an empty one.
    double next() override { return values_[i_ < values_.size() - 1 ? i_++ : i_]; }

private:
    std::vector<double> values_;
    std::size_t i_ = 0;
};

class MathRandom : public ::testing::Test {
protected:
    // The source outlives a single test, so it is taken out here to keep a script from leaking
    // into the next one.
    void TearDown() override { rt::setRandom(nullptr); }
    void script(std::vector<double> values) { rt::setRandom(std::make_shared<ScriptedRandom>(values)); }
};

TEST_F(MathRandom, RandomIntCoversBothBoundsAndNothingOutside) {
    script({0.0, 0.9999999999});
    // 0.0 gives the lower bound; 0.9999999999 gives floor(998.9999999) + 1 = 999. The third call
    // repeats the last value on a range of one number.
    EXPECT_EQ(MathUtils::randomInt(1, 999), 1);
    EXPECT_EQ(MathUtils::randomInt(1, 999), 999);
    EXPECT_EQ(MathUtils::randomInt(7, 7), 7);
    script({0.5});
    EXPECT_EQ(MathUtils::randomInt(-10, 10), 0);  // floor(0.5 * 21) - 10
    EXPECT_EQ(MathUtils::randomInt(0, 9999), 5000);
}

TEST_F(MathRandom, RandomNumberAndSign) {
    script({0.25, 0.49, 0.5});
    EXPECT_DOUBLE_EQ(MathUtils::randomNumber(10, 20), 12.5);
    // The sign flips at exactly 0.5: 0.49 gives -1 and 0.5 already gives 1.
    EXPECT_EQ(MathUtils::randomSign(), -1);
    EXPECT_EQ(MathUtils::randomSign(), 1);
}

TEST_F(MathRandom, SeededSourceStaysInRange) {
    rt::setRandom(std::make_shared<rt::SeededRandom>(42));
    bool low = false, high = false;
    // With 999 possible values, 20000 draws hit each about 20 times, so missing an end is very
    // unlikely, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 20000; ++i) {
        int v = MathUtils::randomInt(1, 999);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 999);
        low |= v == 1;
        high |= v == 999;
    }
    EXPECT_TRUE(low && high);
}

TEST(MathUtils, MinMaxTiesAndNaN) {
    // -0.0 and 0.0 compare equal, so only the sign bit shows that a tie returns the first
    // argument.
    EXPECT_TRUE(std::signbit(MathUtils::min(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(MathUtils::min(0.0, -0.0)));
    // A comparison with NaN is false, and the second argument is then returned. std::min(NaN, 1.0)
    // would return NaN instead, so it is no drop-in replacement.
    EXPECT_EQ(MathUtils::min(NaN, 1), 1);
    EXPECT_TRUE(std::isnan(MathUtils::min(1, NaN)));
    EXPECT_EQ(MathUtils::max(NaN, 1), 1);
    EXPECT_TRUE(std::isnan(MathUtils::max(1, NaN)));
    EXPECT_EQ(MathUtils::max(-5, 0), 0);
}

TEST(MathUtils, ClampSignAbs) {
    EXPECT_EQ(MathUtils::clamp(-2, -1, 1), -1);
    EXPECT_EQ(MathUtils::clamp(1, -1, 1), 1);
    EXPECT_EQ(MathUtils::clamp(0.5, -1, 1), 0.5);
    EXPECT_TRUE(std::isnan(MathUtils::clamp(NaN, 0, 1)));
    // min above max: below min gives min, everything else max.
    EXPECT_EQ(MathUtils::clamp(1, 5, 2), 5);
    EXPECT_EQ(MathUtils::clamp(6, 5, 2), 2);
    EXPECT_EQ(MathUtils::signOf(-0.0), 0);
    // NaN is neither zero nor below zero, so it ends up with the positive numbers.
    EXPECT_EQ(MathUtils::signOf(NaN), 1);
    EXPECT_EQ(MathUtils::signOf(-3), -1);
    // The sign of negative zero survives here, whereas std::fabs would clear it.
    EXPECT_TRUE(std::signbit(MathUtils::abs(-0.0)));
    EXPECT_EQ(MathUtils::abs(-3), 3);
    EXPECT_TRUE(MathUtils::isNaN(NaN));
    EXPECT_FALSE(MathUtils::isNaN(std::numeric_limits<double>::infinity()));
}

struct ModCase {
    double n, m, expected;
};
TEST(MathUtils, Mod) {
    // The result takes the sign of the modulus: -7.5 leaves a remainder of -2.5, and adding 5
    // gives 2.5. An exact multiple such as -5 must give 0, not 5.
    for (auto c : std::vector<ModCase>{{-1, 5, 4}, {-7.5, 5, 2.5}, {-5, 5, 0}, {7, 5, 2}, {7.5, 5, 2.5}}) {
        EXPECT_EQ(MathUtils::mod(c.n, c.m), c.expected) << c.n << " mod " << c.m;
    }
    EXPECT_TRUE(std::isnan(MathUtils::mod(3, 0)));
}

TEST(MathUtils, PowBySquaring) {
    EXPECT_EQ(MathUtils::pow(2, 10), 1024);
    EXPECT_EQ(MathUtils::pow(NaN, 0), 1);
    EXPECT_EQ(MathUtils::pow(3, 1), 3);
    EXPECT_EQ(MathUtils::pow(0.11 * 3, 2), (0.11 * 3) * (0.11 * 3));
    double x = 1.1;
    EXPECT_EQ(MathUtils::pow(x, 3), x * (x * x));
    // Five is split as 4 + 1: x squared, squared again, then times x. Multiplying one factor at a
    // time may round differently and fail this exact comparison.
    EXPECT_EQ(MathUtils::pow(x, 5), x * ((x * x) * (x * x)));
    EXPECT_EQ(MathUtils::pow(2, -2), 0.25);
}

TEST(MathUtils, NextPowerOf2) {
    struct Case {
        double n;
        std::uint32_t expected;
    };
    for (auto c : std::vector<Case>{{1, 1},
                                    {3, 4},
                                    {1000, 1024},
                                    {0.75, 1},
                                    {0.5, 0},
                                    {0, 0},
                                    {-4, 0},
                                    {NaN, 0},
                                    {1073741825.0, 2147483648u},
                                    {2147483649.0, 0}}) {
        // 2^30 + 1 goes up to 2^31, the largest power a uint32_t holds. 2^31 + 1 would need 2^32
        // and gives 0, as zero, negatives and NaN do.
        EXPECT_EQ(MathUtils::nextPowerOf2(c.n), c.expected) << c.n;
    }
}

TEST(MathUtils, Logarithms) {
    // This is one step below 3, where std::log2 would give 3 itself; cutting the result to an
    // integer yields 2.
    EXPECT_EQ(MathUtils::log2(8), 2.9999999999999996);
    EXPECT_EQ(MathUtils::log10(1000), 3);
    EXPECT_EQ(MathUtils::log2(0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(MathUtils::log10(-1)));
    EXPECT_EQ(MathUtils::toDegrees(PI), 180);
    EXPECT_EQ(MathUtils::toRadians(180), PI);
    EXPECT_EQ(MathUtils::B_TO_MB, std::ldexp(1.0, -20));
}

TEST(MathUtils, Geometry) {
    EXPECT_EQ(MathUtils::distance(0, 0, 3, 4), 5);
    EXPECT_TRUE(MathUtils::distanceInRange(0, 0, 3, 4, 5));
    EXPECT_FALSE(MathUtils::distanceInRange(0, 0, 3, 4, 4.999));
    EXPECT_EQ(MathUtils::distanceToLine(0, 5, -1, 0, 1, 0), 5);
    // Two equal points define no line, hence NaN; a segment of zero length still has a distance,
    // the one to its single point.
    EXPECT_TRUE(std::isnan(MathUtils::distanceToLine(0, 5, 1, 1, 1, 1)));
    EXPECT_EQ(MathUtils::distanceToSegment(3, 4, 0, 0, 0, 0), 5);
    EXPECT_EQ(MathUtils::distanceToSegment(5, 3, 0, 0, 10, 0), 3);   // inside
    EXPECT_EQ(MathUtils::distanceToSegment(-3, 4, 0, 0, 10, 0), 5);  // before the start
    EXPECT_EQ(MathUtils::distanceToSegment(13, 4, 0, 0, 10, 0), 5);  // past the end

    MathUtils::Point reused{99, 99};
    // The overload with an output point fills it and returns a reference to it; the starting 99s
    // prove that both coordinates are written.
    MathUtils::Point& p = MathUtils::nearestPointOnSegment(5, 3, 0, 0, 10, 0, reused);
    EXPECT_EQ(&p, &reused);
    EXPECT_EQ(reused.x, 5);
    EXPECT_EQ(reused.y, 0);
    MathUtils::Point q = MathUtils::nearestPointOnSegment(20, 1, 0, 0, 10, 0);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 0);
}

TEST(MathUtils, Angles) {
    EXPECT_EQ(MathUtils::angle(0, 0, 0, 1), PI / 2);
    EXPECT_EQ(MathUtils::angle(0, 0, -1, 0), PI);
    EXPECT_EQ(MathUtils::normalizeAngle(2 * PI), 0);
    EXPECT_DOUBLE_EQ(MathUtils::normalizeAngle(3 * PI / 2), -PI / 2);
    // Both ends of the range stay as they are, so PI and -PI are not folded into one value.
    EXPECT_EQ(MathUtils::normalizeAngle(PI), PI);
    EXPECT_EQ(MathUtils::normalizeAngle(-PI), -PI);
    // The direct difference is 6, more than PI, so the shorter way round is 2 * PI - 6, about
    // 0.283.
    EXPECT_DOUBLE_EQ(MathUtils::angularDistance(-3, 3), 2 * PI - 6);
    EXPECT_DOUBLE_EQ(MathUtils::angularDistance(0.5, 1), 0.5);
}

}  // namespace
