/*
 * Combines rectangles by comparing their edges, then turns the result back into corner and size.
 */
#include "runtime/display/Rectangle.h"

#include <algorithm>

namespace rt {

RT_DEFINE_CLASS(Rectangle, Instance) {
    c.annotate("ToJSON", {{"attributes", "x,y,width,height"}});
    RT_VARIABLE(x);
    RT_VARIABLE(y);
    RT_VARIABLE(width);
    RT_VARIABLE(height);
}

Rectangle Rectangle::intersection(const Rectangle& r) const {
    const double l = std::max(x, r.x), t = std::max(y, r.y);
    const double rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
    // Rectangles that only touch do not overlap: spans 0 to 10 and 10 to 20 give l = rr = 10.
    if (rr <= l || b <= t) return {};
    return {l, t, rr - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
    const double l = std::min(x, r.x), t = std::min(y, r.y);
    // An empty rectangle still counts: (0, 0, 0, 0) with (10, 10, 5, 5) gives (0, 0, 15, 15).
    return {l, t, std::max(right(), r.right()) - l, std::max(bottom(), r.bottom()) - t};
}

std::string Rectangle::toString() const {
    return "(x=" + Value(x).toString() + ", y=" + Value(y).toString() + ", w=" + Value(width).toString() +
           ", h=" + Value(height).toString() + ")";
}

}  // namespace rt
