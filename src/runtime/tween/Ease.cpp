/*
 * Computes easing curves as stateless functions. Most families define only the accelerating curve
 * and derive the others by mirroring it; bounce starts from its out form instead. Curves whose
 * formula would miss 0 or 1 at an end return that end value directly.
 */
#include "runtime/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr double PI = std::numbers::pi;

// Builds the out and in-out forms from an in curve.
double outOf(EaseFunction in, double t) {
    // Turns the curve by half a turn: quadIn at 0.25 becomes 1 - 0.5625 = 0.4375.
    return 1 - in(1 - t);
}
double inOutOf(EaseFunction in, double t) {
    // Each half is the in curve at half size, the second one mirrored; both meet at 0.5. With
    // quadIn, 0.25 gives 0.125 and 0.75 gives 0.875.
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double elastic(double t, double period) {
    // The formula is not exactly 0 at 0, since 2^-10 is still left there, so both ends are fixed.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double s = period / 4;  // amplitude 1
    const double u = t - 1;
    return -std::pow(2, 10 * u) * std::sin((u - s) * (2 * PI) / period);
}

}  // namespace

double Ease::linear(double t) {
    return t;
}

double Ease::quadIn(double t) {
    return t * t;
}
double Ease::quadOut(double t) {
    return outOf(quadIn, t);
}
double Ease::quadInOut(double t) {
    return inOutOf(quadIn, t);
}

double Ease::cubicIn(double t) {
    return t * t * t;
}
double Ease::cubicOut(double t) {
    return outOf(cubicIn, t);
}
double Ease::cubicInOut(double t) {
    return inOutOf(cubicIn, t);
}

double Ease::quartIn(double t) {
    return t * t * t * t;
}
double Ease::quartOut(double t) {
    return outOf(quartIn, t);
}
double Ease::quartInOut(double t) {
    return inOutOf(quartIn, t);
}

double Ease::sineIn(double t) {
    return t >= 1 ? 1 : 1 - std::cos(t * PI / 2);
}
double Ease::sineOut(double t) {
    return outOf(sineIn, t);
}
double Ease::sineInOut(double t) {
    return inOutOf(sineIn, t);
}

double Ease::expoIn(double t) {
    // Without the test the curve would start at 2^-10, about 0.001.
    return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double Ease::expoOut(double t) {
    return outOf(expoIn, t);
}
double Ease::expoInOut(double t) {
    return inOutOf(expoIn, t);
}

double Ease::backIn(double t) {
    // Negative while t is below about 0.63, which is the pull back before the move; at 1 the
    // overshoot cancels out and leaves 1.
    return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT);
}
double Ease::backOut(double t) {
    return outOf(backIn, t);
}
double Ease::backInOut(double t) {
    const double s = BACK_OVERSHOOT * 1.525;
    // Uses a larger overshoot than backIn. The lambda captures it and so cannot be passed as an
    // EaseFunction, which is why the in-out formula is repeated.
    auto in = [s](double u) { return u * u * ((s + 1) * u - s); };
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double Ease::elasticIn(double t) {
    return elastic(t, 0.3);
}
double Ease::elasticOut(double t) {
    return 1 - elastic(1 - t, 0.3);
}
double Ease::elasticInOut(double t) {
    return t < 0.5 ? elastic(2 * t, 0.45) / 2 : 1 - elastic(2 - 2 * t, 0.45) / 2;
}

double Ease::bounceOut(double t) {
    // n is d squared, so the first arc reaches 1 exactly at 1 / d. Each later arc is the same
    // parabola, shifted and raised to meet 1 at its borders.
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double Ease::bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
double Ease::bounceInOut(double t) {
    return inOutOf(bounceIn, t);
}

}  // namespace rt
