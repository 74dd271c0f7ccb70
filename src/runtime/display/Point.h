// A 2D point (or vector) in some coordinate space.
#pragma once

#include "runtime/ClassInfo.h"

namespace rt {

// Plain mutable coordinates; add and subtract return new points and leave both operands as they
// were.
class Point : public Instance {
    RT_CLASS(Point, "rt.geom")
public:
    Point() = default;
    Point(double x, double y) : x(x), y(y) {}

    double x = 0;
    double y = 0;

    double length() const;
    static double distance(const Point& a, const Point& b);
    Point add(const Point& p) const { return {x + p.x, y + p.y}; }
    Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
    // Exact, without tolerance: 0.1 + 0.2 does not match 0.3, and NaN does not match itself.
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    std::string toString() const override;
};

}  // namespace rt
