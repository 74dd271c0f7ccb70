// Easing curves: a ratio of elapsed time (0 to 1) to a ratio of change.
// Every curve gives 0 at 0 and 1 at 1; back and elastic leave [0, 1] in between.
#pragma once

namespace rt {

using EaseFunction = double (*)(double);

class Ease {
public:
    static double linear(double t);

    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);

    static double cubicIn(double t);
    static double cubicOut(double t);
    static double cubicInOut(double t);

    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);

    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);

    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);

    // Overshoot BACK_OVERSHOOT.
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);

    // Amplitude 1, period 0.3 (0.45 for in-out).
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);

    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);

    // What a tween uses when none is given.
    static constexpr EaseFunction DEFAULT = &Ease::quadOut;
    static constexpr double BACK_OVERSHOOT = 1.70158;
};

}  // namespace rt
