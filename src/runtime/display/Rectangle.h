// An axis-aligned rectangle: top-left corner and size.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/display/Point.h"

namespace rt {

class Rectangle : public Instance {
    RT_CLASS(Rectangle, "rt.geom")
public:
    Rectangle() = default;
    Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Edges included on the top and left, excluded on the right and bottom.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    // The overlap; an empty rectangle (size 0) when they do not overlap.
    Rectangle intersection(const Rectangle& r) const;
    // The smallest rectangle holding both.
    Rectangle unionWith(const Rectangle& r) const;
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }
    bool equals(const Rectangle& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    std::string toString() const override;
};

}  // namespace rt
