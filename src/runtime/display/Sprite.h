// A container with an optional clip rectangle and flattening.
#pragma once

#include <memory>
#include <optional>

#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

class QuadBatch;

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    // A rectangle of the sprite's space outside which nothing of it is drawn or touched. Under
    // rotated parents, its axis-aligned bounds on the stage are what clips; clips of
    // nested sprites intersect.
    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> r) { clipRect_ = r; }

    // Records the children as drawn now and draws that record until unflatten() (or the next
    // flatten()). A subtree that holds a clip is not recorded and keeps being drawn as is.
    void flatten();
    void unflatten();
    bool isFlattened() const { return flattened_ != nullptr; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
    void render(Painter& painter) override;
    void dispose() override;

private:
    std::optional<Rectangle> clipRect_;
    std::shared_ptr<QuadBatch> flattened_;
};

}  // namespace rt
