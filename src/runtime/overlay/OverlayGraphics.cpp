/*
 * Records filled boxes and line strokes, and later turns them into coloured triangles. Every box
 * goes through add, which takes the current fill and limits the corner radii, so hitTest and
 * tessellate can rely on the stored values. Strokes are kept in a list of their own: they are
 * drawn after all the boxes, whatever the order of the calls, and take no part in bounds or
 * hitTest. A later beginFill leaves recorded shapes as they are, since each one carries its own
 * colour and alpha.
 */
#include "runtime/overlay/OverlayGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

void OverlayGraphics::beginFill(std::uint32_t rgb, double alpha) {
    fill_ = rgb & 0xFFFFFF;
    fillAlpha_ = std::clamp(alpha, 0.0, 1.0);
}

void OverlayGraphics::add(double x, double y, double w, double h, double tl, double tr, double br, double bl) {
    // Boxes without area are dropped, so each stored shape has a positive width and height.
    if (w <= 0 || h <= 0) return;
    // A radius above half the shorter side would make neighbouring arcs overlap: a 40 by 10 box
    // asked for radius 8 gets 5. A negative radius is stored as it is, and the readers treat it as
    // a square corner.
    const double most = std::min(w, h) / 2;
    shapes_.push_back({x, y, w, h, {std::min(tl, most), std::min(tr, most), std::min(br, most), std::min(bl, most)},
                       fill_, fillAlpha_});
}

void OverlayGraphics::drawRect(double x, double y, double w, double h) { add(x, y, w, h, 0, 0, 0, 0); }
void OverlayGraphics::drawRoundRect(double x, double y, double w, double h, double ellipse) {
    const double r = std::max(0.0, ellipse / 2);
    add(x, y, w, h, r, r, r, r);
}
void OverlayGraphics::drawRoundRectTop(double x, double y, double w, double h, double radius) {
    add(x, y, w, h, radius, radius, 0, 0);
}
void OverlayGraphics::drawRoundRectBottom(double x, double y, double w, double h, double radius) {
    add(x, y, w, h, 0, 0, radius, radius);
}

void OverlayGraphics::drawLine(double x1, double y1, double x2, double y2, double thickness) {
    // The length is a divisor below, so a line whose ends coincide has to be dropped.
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len <= 0 || thickness <= 0) return;
    // Half the thickness across the line, and half along it past each end.
    const double ux = (x2 - x1) / len * thickness / 2, uy = (y2 - y1) / len * thickness / 2;
    // (ux, uy) runs along the line and (-uy, ux) across it. From (0, 0) to (10, 0) with thickness
    // 2, ux is 1 and uy is 0, which gives the corners (-1, 1), (11, 1), (11, -1) and (-1, -1).
    strokes_.push_back({{x1 - ux - uy, x2 + ux - uy, x2 + ux + uy, x1 - ux + uy},
                        {y1 - uy + ux, y2 + uy + ux, y2 + uy - ux, y1 - uy - ux},
                        fill_,
                        fillAlpha_});
}

Rectangle OverlayGraphics::bounds() const {
    if (shapes_.empty()) return {};
    double l = shapes_[0].x, t = shapes_[0].y, r = l + shapes_[0].w, b = t + shapes_[0].h;
    for (const Shape& s : shapes_) {
        l = std::min(l, s.x), t = std::min(t, s.y), r = std::max(r, s.x + s.w), b = std::max(b, s.y + s.h);
    }
    return Rectangle(l, t, r - l, b - t);
}

bool OverlayGraphics::hitTest(double x, double y) const {
    for (const Shape& s : shapes_) {
        // The right and bottom edges are outside, so two boxes that share an edge never both claim
        // a point on it.
        if (x < s.x || y < s.y || x >= s.x + s.w || y >= s.y + s.h) continue;
        // Outside a rounded corner's arc misses.
        const double cx[4] = {s.x + s.radii[0], s.x + s.w - s.radii[1], s.x + s.w - s.radii[2], s.x + s.radii[3]};
        const double cy[4] = {s.y + s.radii[0], s.y + s.radii[1], s.y + s.h - s.radii[2], s.y + s.h - s.radii[3]};
        bool inside = true;
        for (int c = 0; c < 4 && inside; ++c) {
            const double r = s.radii[c];
            if (r <= 0) continue;
            const bool left = c == 0 || c == 3, top = c < 2;
            // Only a point beyond the arc's centre on both axes lies in the corner's square, where
            // the distance decides. In a 10 by 10 box at the origin with radius 4, (1, 1) is about
            // 4.24 from the centre (4, 4) and misses.
            if ((left ? x < cx[c] : x > cx[c]) && (top ? y < cy[c] : y > cy[c]))
                inside = std::hypot(x - cx[c], y - cy[c]) <= r;
        }
        if (inside) return true;
    }
    return false;
}

void OverlayGraphics::tessellate(double dx, double dy, double alpha, std::vector<Vertex>& vertices,
                                 std::vector<int>& indices) const {
    constexpr int kArcSteps = 12;
    for (const Shape& s : shapes_) {
        Vertex v;
        v.r = (s.rgb >> 16) & 0xFF, v.g = (s.rgb >> 8) & 0xFF, v.b = s.rgb & 0xFF;
        // The product is clamped because the caller's alpha has no limit here; 0.5 times 0.5 gives
        // 63.75, stored as 64.
        v.a = static_cast<std::uint8_t>(std::lround(std::clamp(s.alpha * alpha, 0.0, 1.0) * 255));
        // A convex outline, clockwise from the top-left corner, fanned from its centre.
        const int centre = static_cast<int>(vertices.size());
        v.x = static_cast<float>(dx + s.x + s.w / 2), v.y = static_cast<float>(dy + s.y + s.h / 2);
        vertices.push_back(v);
        const double cornerX[4] = {s.x, s.x + s.w, s.x + s.w, s.x};
        const double cornerY[4] = {s.y, s.y, s.y + s.h, s.y + s.h};
        // With y pointing down, a growing angle turns clockwise: the top-left arc runs from its
        // leftmost point (pi) to its topmost (1.5 pi).
        const double startAngle[4] = {std::numbers::pi, 1.5 * std::numbers::pi, 0, 0.5 * std::numbers::pi};
        const int first = static_cast<int>(vertices.size());
        for (int c = 0; c < 4; ++c) {
            const double r = s.radii[c];
            if (r <= 0) {
                v.x = static_cast<float>(dx + cornerX[c]), v.y = static_cast<float>(dy + cornerY[c]);
                vertices.push_back(v);
                continue;
            }
            const double ox = cornerX[c] + (c == 0 || c == 3 ? r : -r);
            const double oy = cornerY[c] + (c < 2 ? r : -r);
            // Both ends are included, so an arc has 13 points. A box with four rounded corners
            // takes 53 vertices with its centre, a square one 5.
            for (int i = 0; i <= kArcSteps; ++i) {
                const double a = startAngle[c] + 0.5 * std::numbers::pi * i / kArcSteps;
                v.x = static_cast<float>(dx + ox + r * std::cos(a)), v.y = static_cast<float>(dy + oy + r * std::sin(a));
                vertices.push_back(v);
            }
        }
        const int last = static_cast<int>(vertices.size());
        for (int i = first; i < last; ++i) {
            indices.push_back(centre);
            indices.push_back(i);
            // The last outline point joins up with the first, which closes the fan.
            indices.push_back(i + 1 < last ? i + 1 : first);
        }
    }
    for (const Stroke& s : strokes_) {
        Vertex v;
        v.r = (s.rgb >> 16) & 0xFF, v.g = (s.rgb >> 8) & 0xFF, v.b = s.rgb & 0xFF;
        v.a = static_cast<std::uint8_t>(std::lround(std::clamp(s.alpha * alpha, 0.0, 1.0) * 255));
        const int base = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k) {
            v.x = static_cast<float>(dx + s.x[k]), v.y = static_cast<float>(dy + s.y[k]);
            vertices.push_back(v);
        }
        // Two triangles share the diagonal from corner 0 to corner 2.
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
}

}  // namespace rt
