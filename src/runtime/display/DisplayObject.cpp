/*
 * Builds matrices from position, pivot, scale and rotation, and derives sizes, bounds and hits
 * from them. A point climbs from an object to its ancestors by joining one local matrix after
 * another; to reach a space elsewhere in the tree, the target's own path to the top is inverted
 * and joined on. Sizes are not stored but measured through getBounds(), which subclasses supply.
 * Removal is handed to the parent, which holds the owning reference and sends the events.
 */
#include "runtime/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

namespace rt {

DisplayObject::~DisplayObject() = default;

// fmod leaves a value between -2 pi and 2 pi, so adding or taking one turn is enough: 3/2 pi
// becomes -1/2 pi. The matrix is built from cos_ and sin_, not rotation_, so the three must change
// together.
void DisplayObject::setRotation(double radians) {
    constexpr double pi = std::numbers::pi;
    if (!std::isfinite(radians)) radians = 0;
    radians = std::fmod(radians, 2 * pi);
    if (radians < -pi) radians += 2 * pi;
    if (radians > pi) radians -= 2 * pi;
    rotation_ = radians;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
}

// std::clamp would pass NaN through, so it becomes 0 first.
void DisplayObject::setAlpha(double v) { alpha_ = std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0); }

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(root()); }

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_) {
        parent_->removeChild(this, dispose);
    } else if (dispose) {
        this->dispose();
    }
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

Matrix DisplayObject::transformationMatrix() const {
    // translate(-pivot), scale, rotate, translate(x, y)
    const double a = scaleX_ * cos_, b = scaleX_ * sin_, c = -scaleY_ * sin_, d = scaleY_ * cos_;
    // The offset makes the pivot land on x, y: with x 100, pivotX 10, scaleX 2 and no rotation it
    // is 80, and the pivot's 10 scales to 20, giving 100.
    return Matrix(a, b, c, d, x_ - pivotX_ * a - pivotY_ * c, y_ - pivotX_ * b - pivotY_ * d);
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return Matrix();
    if (targetSpace == parent_ && parent_) return transformationMatrix();
    Matrix toTop;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == targetSpace) return toTop;
        toTop.concat(o->transformationMatrix());
    }
    if (!targetSpace) return toTop;
    // The target is not an ancestor: go up to the top, then down into the target.
    Matrix targetToTop;
    for (const DisplayObject* o = targetSpace; o; o = o->parent_) targetToTop.concat(o->transformationMatrix());
    // A zero scale on the target's path has no inverse; the zero matrix then sends every point to
    // 0, 0.
    if (!targetToTop.invert()) return Matrix(0, 0, 0, 0, 0, 0);
    toTop.concat(targetToTop);
    return toTop;
}

Rectangle DisplayObject::boundsOfRect(const Rectangle& r, const DisplayObject* targetSpace) const {
    const Matrix m = getTransformationMatrix(targetSpace);
    const Point p[4] = {m.transformPoint(r.left(), r.top()), m.transformPoint(r.right(), r.top()),
                        m.transformPoint(r.left(), r.bottom()), m.transformPoint(r.right(), r.bottom())};
    double l = p[0].x, t = p[0].y, rr = p[0].x, b = p[0].y;
    // After a turn any corner can be the outermost: 10 by 20 at the origin, turned by pi/2, spans
    // x -20 to 0 and y 0 to 10.
    for (const Point& q : p) {
        l = std::min(l, q.x), rr = std::max(rr, q.x);
        t = std::min(t, q.y), b = std::max(b, q.y);
    }
    return {l, t, rr - l, b - t};
}

Rectangle DisplayObject::bounds() const { return getBounds(parent_); }

double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::setWidth(double w) {
    // Measured at unit scale (keeping a mirror), then scaled to the size asked.
    const double sign = scaleX_ < 0 ? -1 : 1;
    // Resetting the scale first lets an object at scale 0 be measured again. A mirrored object 50
    // wide at unit scale, set to 100, gets scale -2; one with no width stays at 1 or -1.
    scaleX_ = sign;
    const double unit = width();
    if (unit != 0) scaleX_ = sign * w / unit;
}

void DisplayObject::setHeight(double h) {
    const double sign = scaleY_ < 0 ? -1 : 1;
    scaleY_ = sign;
    const double unit = height();
    if (unit != 0) scaleY_ = sign * h / unit;
}

Point DisplayObject::localToGlobal(const Point& local) const {
    return getTransformationMatrix(nullptr).transformPoint(local.x, local.y);
}

Point DisplayObject::globalToLocal(const Point& global) const {
    Matrix m = getTransformationMatrix(nullptr);
    // NaN marks a point that has no local counterpart, as when a scale on the path is 0.
    if (!m.invert()) return {std::nan(""), std::nan("")};
    return m.transformPoint(global.x, global.y);
}

DisplayObject* DisplayObject::hitTest(const Point& local, bool forTouch) {
    if (forTouch && (!visible_ || !touchable_ || disposed_)) return nullptr;
    return getBounds(this).containsPoint(local) ? this : nullptr;
}

void DisplayObject::dispose() {
    disposed_ = true;
    removeEventListeners();
}

}  // namespace rt
