// Vector shapes of an overlay object, in its own coordinates: filled rectangles, rounded
// rectangles and rectangles rounded only at the top or the bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display/Rectangle.h"
#include "runtime/display/Vertex.h"

namespace rt {

class OverlayGraphics {
public:
    void clear() {
        shapes_.clear();
        strokes_.clear();
    }
    // Colour 0xRRGGBB at the alpha; following shapes use it.
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void drawRect(double x, double y, double w, double h);
    // `ellipse` is the corner ellipse's width (its radius is half of it).
    void drawRoundRect(double x, double y, double w, double h, double ellipse);
    void drawRoundRectTop(double x, double y, double w, double h, double radius);
    void drawRoundRectBottom(double x, double y, double w, double h, double radius);
    // A straight stroke `thickness` wide with square ends.
    void drawLine(double x1, double y1, double x2, double y2, double thickness);

    bool empty() const { return shapes_.empty() && strokes_.empty(); }
    // The union of the shapes' boxes (empty rectangle when there are none).
    Rectangle bounds() const;
    bool hitTest(double x, double y) const;
    // Triangles of every shape, moved by (dx, dy), their alpha multiplied by `alpha`.
    void tessellate(double dx, double dy, double alpha, std::vector<Vertex>& vertices, std::vector<int>& indices) const;

private:
    struct Shape {
        double x, y, w, h;
        double radii[4];  // top-left, top-right, bottom-right, bottom-left
        std::uint32_t rgb;
        double alpha;
    };
    struct Stroke {
        double x[4], y[4];
        std::uint32_t rgb;
        double alpha;
    };
    std::vector<Shape> shapes_;
    std::vector<Stroke> strokes_;
    std::uint32_t fill_ = 0;
    double fillAlpha_ = 1;
    void add(double x, double y, double w, double h, double tl, double tr, double br, double bl);
};

}  // namespace rt
