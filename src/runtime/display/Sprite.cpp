/*
 * Adds a clip rectangle and a recorded form of the children to the container's drawing, bounds and
 * hit testing. render() pushes the clip, draws either the record or the live children, then pops
 * the clip.
 */
#include "runtime/display/Sprite.h"

#include "runtime/display/Painter.h"
#include "runtime/display/QuadBatch.h"

namespace rt {

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

void Sprite::flatten() {
    auto batch = std::make_shared<QuadBatch>();
    bool complete;
    {
        Painter recorder(*batch);
        // Calls the container's render directly, so neither this sprite's own clip nor an older
        // record enters the new one. The clip is applied again each time the record is drawn.
        DisplayObjectContainer::render(recorder);
        complete = recorder.recordingComplete();
    }
    // An incomplete recording also discards any earlier record, so render() goes back to drawing
    // the live children.
    flattened_ = complete ? batch : nullptr;
}

void Sprite::unflatten() { flattened_.reset(); }

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    if (!clipRect_) return DisplayObjectContainer::getBounds(targetSpace);
    // What lies outside the clip is not shown, so it does not count.
    const Rectangle children = DisplayObjectContainer::getBounds(targetSpace);
    return boundsOfRect(*clipRect_, targetSpace).intersection(children);
}

DisplayObject* Sprite::hitTest(const Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable() || isDisposed())) return nullptr;
    if (clipRect_) {
        // Tested on the stage, as drawing clips there.
        const Matrix m = getTransformationMatrix(nullptr);
        const Point global = m.transformPoint(local.x, local.y);
        if (!boundsOfRect(*clipRect_, nullptr).containsPoint(global)) return nullptr;
    }
    return DisplayObjectContainer::hitTest(local, forTouch);
}

void Sprite::render(Painter& painter) {
    const bool clipped = clipRect_.has_value();
    if (clipped && !painter.pushClip(*clipRect_)) {
        // The pop runs even when pushClip() returns false, keeping pushes and pops paired.
        painter.popClip();
        return;
    }
    if (flattened_) {
        flattened_->render(painter);
    } else {
        DisplayObjectContainer::render(painter);
    }
    if (clipped) painter.popClip();
}

void Sprite::dispose() {
    flattened_.reset();
    DisplayObjectContainer::dispose();
}

}  // namespace rt
