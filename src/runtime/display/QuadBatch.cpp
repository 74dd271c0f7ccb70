/*
 * Stores quads as finished vertices and replays them in the order added. addQuad bakes in a quad's
 * transform and opacity, so later changes to that quad do not reach the batch; the painter adds
 * the batch's own state when drawing.
 */
#include "runtime/display/QuadBatch.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Painter.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Texture.h"

namespace rt {

void QuadBatch::reset() { quads_.clear(); }

void QuadBatch::addQuad(const Quad& quad, double alpha, const Matrix* transform) {
    Vertex v[4];
    quad.vertices(v);
    // A given transform replaces the quad's own; the two are not combined.
    const Matrix m = transform ? *transform : quad.transformationMatrix();
    const double a = alpha * quad.alpha();
    for (auto& p : v) {
        const double x = p.x, y = p.y;
        p.x = static_cast<float>(m.a * x + m.c * y + m.tx);
        p.y = static_cast<float>(m.b * x + m.d * y + m.ty);
        // The clamp keeps the product within a byte: an alpha of 2 on an opaque quad still gives
        // 255.
        p.a = static_cast<std::uint8_t>(std::lround(p.a * std::clamp(a, 0.0, 1.0)));
    }
    addVertices(quad.drawnTexture(), quad.drawnSmoothing(), quad.blendMode(), v);
}

void QuadBatch::addVertices(const Texture* texture, TextureSmoothing smoothing, BlendMode mode, const Vertex v[4]) {
    // The entry shares ownership, so the texture must already be held by a shared_ptr.
    Entry e{texture ? texture->shared_from_this() : nullptr, smoothing, mode, {}};
    std::copy(v, v + 4, e.v);
    quads_.push_back(std::move(e));
}

Rectangle QuadBatch::getBounds(const DisplayObject* targetSpace) const {
    const Matrix m = getTransformationMatrix(targetSpace);
    // Without quads the infinities below would survive; an empty batch is a point at its origin
    // instead.
    if (quads_.empty()) {
        const Point p = m.transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (const auto& q : quads_)
        for (const auto& v : q.v) {
            const Point p = m.transformPoint(v.x, v.y);
            l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
        }
    return {l, t, r - l, b - t};
}

void QuadBatch::render(Painter& painter) {
    for (const auto& q : quads_) painter.drawQuad(q.texture.get(), q.smoothing, q.v, q.mode);
}

}  // namespace rt
