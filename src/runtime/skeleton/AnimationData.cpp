/*
 * Bends a linear share of the way between keyframes along sine and cosine arcs, each still running
 * from 0 to 1.
 */
#include "runtime/skeleton/AnimationData.h"

#include <cmath>
#include <numbers>

namespace rt {

double easeKeyframe(KeyframeEase ease, double r) {
    constexpr double halfPi = std::numbers::pi / 2;
    // Halfway, In gives about 0.29, Out about 0.71 and InOut 0.5.
    switch (ease) {
        case KeyframeEase::Linear: return r;
        case KeyframeEase::In: return 1 - std::cos(r * halfPi);
        case KeyframeEase::Out: return std::sin(r * halfPi);
        case KeyframeEase::InOut: return 0.5 - 0.5 * std::cos(r * std::numbers::pi);
    }
    return r;
}

}  // namespace rt
