// Numeric helpers shared by every layer: uniform random numbers, comparisons, plane geometry,
// angles, integer powers and logarithms.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/Random.h"

namespace lib {

class MathUtils final {
public:
    MathUtils() = delete;

    struct Point {
        double x = 0;
        double y = 0;
    };

    // Exactly 2^-20: bytes to mebibytes.
    static constexpr double B_TO_MB = 9.5367431640625e-7;
    static constexpr double PI_2 = 1.5707963267948966;
    static constexpr double PI = 3.141592653589793;

    // r * (high - low) + low, r uniform in [0, 1) from rt::random().
    static double randomNumber(double low, double high) { return scaled(rt::random(), low, high); }
    // An integer of [low, high], both bounds included.
    static std::int32_t randomInt(std::int32_t low, std::int32_t high) { return integer(rt::random(), low, high); }
    static std::int32_t randomSign() { return rt::random().next() < 0.5 ? -1 : 1; }
    // The same, drawn from the views' source (rt::viewRandom()).
    static double viewRandomNumber(double low, double high) { return scaled(rt::viewRandom(), low, high); }
    static std::int32_t viewRandomInt(std::int32_t low, std::int32_t high) {
        return integer(rt::viewRandom(), low, high);
    }

    static double clamp(double value, double min, double max) {
        return value < min ? min : (value > max ? max : value);
    }
    // The first argument on a tie and the second whenever the comparison fails (NaN).
    static double min(double a, double b) { return a <= b ? a : b; }
    static double max(double a, double b) { return a >= b ? a : b; }
    static double abs(double value) { return value < 0 ? -value : value; }
    static std::int32_t signOf(double value) { return value == 0 ? 0 : (value < 0 ? -1 : 1); }
    // Modulo with a result of the divisor's sign for negative n.
    static double mod(double n, double m) {
        return n < 0 ? std::fmod(std::fmod(n, m) + m, m) : std::fmod(n, m);
    }
    static bool isNaN(double n) { return n != n; }

    // base^exp by repeated squaring; the cube of x is x * (x * x). A negative exp gives 1 / base^-exp.
    static double pow(double base, std::int32_t exp);
    // 2^ceil(log2 n) as an unsigned 32-bit integer (wrapping); 0 for n <= 0.5 and NaN.
    static std::uint32_t nextPowerOf2(double n);
    static double log10(double value) { return std::log(value) * 0.4342944819032518; }
    static double log2(double value) { return std::log(value) * 1.4426950408889634; }
    static double toDegrees(double radians) { return 180 * (radians / PI); }
    static double toRadians(double degrees) { return PI * (degrees / 180); }

    static double distance(double x1, double y1, double x2, double y2) {
        double dx = x2 - x1, dy = y2 - y1;
        return std::sqrt(dx * dx + dy * dy);
    }
    // The boundary counts as in range.
    static bool distanceInRange(double x1, double y1, double x2, double y2, double range) {
        double dx = x2 - x1, dy = y2 - y1;
        return dx * dx + dy * dy <= range * range;
    }
    // Distance to the unbounded line through (x1, y1) and (x2, y2); NaN when the points are equal.
    static double distanceToLine(double x, double y, double x1, double y1, double x2, double y2) {
        double a = y2 - y1, b = x1 - x2, c = x1 * (y1 - y2) + y1 * (x2 - x1);
        return abs(a * x + b * y + c) / std::sqrt(a * a + b * b);
    }
    static double distanceToSegment(double x, double y, double x1, double y1, double x2, double y2) {
        Point p;
        nearestPointOnSegment(x, y, x1, y1, x2, y2, p);
        return distance(x, y, p.x, p.y);
    }
    // Writes the nearest point of the segment into `point` and returns it.
    static Point& nearestPointOnSegment(double x, double y, double x1, double y1, double x2, double y2,
                                        Point& point) {
        double dx = x2 - x1, dy = y2 - y1;
        double len = dx * dx + dy * dy;
        double t = len == 0 ? 0 : ((x - x1) * dx + (y - y1) * dy) / len;
        if (t <= 0) {
            point = {x1, y1};
        } else if (t >= 1) {
            point = {x2, y2};
        } else {
            point = {x1 + t * dx, y1 + t * dy};
        }
        return point;
    }
    static Point nearestPointOnSegment(double x, double y, double x1, double y1, double x2, double y2) {
        Point p;
        return nearestPointOnSegment(x, y, x1, y1, x2, y2, p);
    }
    // Direction from the first point to the second, in [-pi, pi].
    static double angle(double x1, double y1, double x2, double y2) { return std::atan2(y2 - y1, x2 - x1); }
    // The same direction within [-pi, pi].
    static double normalizeAngle(double angle) {
        angle = std::fmod(angle, 2 * PI);
        if (angle > PI) {
            angle -= 2 * PI;
        } else if (angle < -PI) {
            angle += 2 * PI;
        }
        return angle;
    }
    // The smaller angle between two directions, in [0, pi].
    static double angularDistance(double angle1, double angle2) {
        double d = abs(normalizeAngle(angle1) - normalizeAngle(angle2));
        return d > PI ? 2 * PI - d : d;
    }

private:
    static double scaled(rt::Random& source, double low, double high) { return source.next() * (high - low) + low; }
    static std::int32_t integer(rt::Random& source, std::int32_t low, std::int32_t high) {
        double span = 1.0 + static_cast<double>(high) - static_cast<double>(low);
        return static_cast<std::int32_t>(std::floor(source.next() * span) + low);
    }
};

}  // namespace lib
