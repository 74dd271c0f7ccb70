/*
 * Carries transform, opacity and blend mode down the tree and gathers transformed quads into runs.
 * renderObject sets the state for one object and puts it back afterwards; drawQuad applies it and
 * either records the quad or adds it to the run. A change of texture pixels, smoothing, blend mode
 * or clip sends the run first, which keeps the drawing order.
 */
#include "runtime/display/Painter.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/QuadBatch.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Texture.h"

namespace rt {

// Room for 1024 quads, at four vertices and six indices each, before the buffers have to grow.
Painter::Painter(Renderer& renderer, const Matrix& toPixels) : renderer_(&renderer), matrix_(toPixels) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// Starting from Auto leaves quads without a mode of their own recorded as Auto, so they take the
// mode in force when the batch is drawn.
Painter::Painter(QuadBatch& recording) : recording_(&recording), blend_(BlendMode::Auto) {}

// The last run goes out here, so the renderer and the run's texture must outlive the painter.
Painter::~Painter() { flush(); }

void Painter::renderObject(DisplayObject& object) {
    if (!object.hasVisibleArea() || object.isDisposed()) return;
    const Matrix savedMatrix = matrix_;
    const double savedAlpha = alpha_;
    const BlendMode savedBlend = blend_;
    Matrix m = object.transformationMatrix();
    // The object's own transform comes first, then that of its parents; the reverse would move it
    // in the wrong space.
    m.concat(matrix_);
    matrix_ = m;
    alpha_ *= object.alpha();
    if (object.blendMode() != BlendMode::Auto) blend_ = object.blendMode();
    object.render(*this);
    matrix_ = savedMatrix;
    alpha_ = savedAlpha;
    blend_ = savedBlend;
}

void Painter::drawQuad(const Texture* texture, TextureSmoothing smoothing, const Vertex local[4], BlendMode mode) {
    if (texture && texture->disposed()) return;
    const BlendMode resolved = mode == BlendMode::Auto ? blend_ : mode;
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = local[i];
        const double x = local[i].x, y = local[i].y;
        v[i].x = static_cast<float>(matrix_.a * x + matrix_.c * y + matrix_.tx);
        v[i].y = static_cast<float>(matrix_.b * x + matrix_.d * y + matrix_.ty);
        // Rounded, not cut: 255 at opacity 0.5 is 127.5 and becomes 128.
        v[i].a = static_cast<std::uint8_t>(std::lround(local[i].a * alpha_));
    }
    if (recording_) {
        recording_->addVertices(texture, smoothing, resolved, v);
        return;
    }
    // Compares pixels, not texture objects, so different textures that share pixels join one run.
    // Solid colour matches only solid colour.
    const bool sameTexture = (texture == nullptr) == (runTexture_ == nullptr) &&
                             (!texture || texture->pixelsId() == runTexture_->pixelsId());
    // Must come before the run fields are overwritten, since flush draws with them.
    if (!vertices_.empty() && (!sameTexture || smoothing != runSmoothing_ || resolved != runBlend_)) flush();
    runTexture_ = texture;
    runSmoothing_ = smoothing;
    runBlend_ = resolved;
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + 4);
    // Two triangles sharing the edge between corners 1 and 2. The second quad of a run has base 4
    // and gives 4, 5, 6 and 5, 7, 6.
    const int quad[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
    indices_.insert(indices_.end(), quad, quad + 6);
}

bool Painter::pushClip(const Rectangle& local) {
    // The clip is stacked only to keep popClip balanced; returning true lets the content still be
    // recorded.
    if (recording_) {
        recordingComplete_ = false;
        clips_.push_back(local);
        return true;
    }
    // Under rotation any corner may be the outermost, so all four are mapped before the bounds are
    // taken.
    const Point p[4] = {matrix_.transformPoint(local.left(), local.top()),
                        matrix_.transformPoint(local.right(), local.top()),
                        matrix_.transformPoint(local.left(), local.bottom()),
                        matrix_.transformPoint(local.right(), local.bottom())};
    double l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (const Point& q : p) l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
    Rectangle clip(l, t, r - l, b - t);
    if (!clips_.empty()) clip = clip.intersection(clips_.back());
    // Quads gathered so far belong to the old clip and must go out before it changes.
    flush();
    clips_.push_back(clip);
    applyClip();
    // The clip is on the stack even when this is false, so popClip is still due.
    return !clip.isEmpty();
}

void Painter::popClip() {
    if (clips_.empty()) return;
    if (!recording_) flush();
    clips_.pop_back();
    if (!recording_) applyClip();
}

void Painter::applyClip() {
    if (clips_.empty()) {
        renderer_->setClip(std::nullopt);
    } else {
        renderer_->setClip(clips_.back());
    }
}

void Painter::flush() {
    if (vertices_.empty() || !renderer_) return;
    renderer_->drawTriangles(runTexture_, runSmoothing_, runBlend_, vertices_.data(), static_cast<int>(vertices_.size()),
                             indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

}  // namespace rt
