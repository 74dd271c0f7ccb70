/*
 * Measures with std::hypot, which does not overflow when squaring large coordinates, and formats
 * numbers through Value, as Rectangle does for its text.
 */
#include "runtime/display/Point.h"

#include <cmath>

namespace rt {

RT_DEFINE_CLASS(Point, Instance) {
    c.annotate("ToJSON", {{"attributes", "x,y"}});
    RT_VARIABLE(x);
    RT_VARIABLE(y);
}

double Point::length() const { return std::hypot(x, y); }

double Point::distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Point::toString() const {
    return "(x=" + Value(x).toString() + ", y=" + Value(y).toString() + ")";
}

}  // namespace rt
