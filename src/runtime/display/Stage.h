// The top of the display tree: its size in points, background colour, the frame broadcast,
// touch input and the wheel.
#pragma once

#include <cstdint>

#include "runtime/Signal.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/TouchProcessor.h"

namespace rt {

class Stage : public DisplayObjectContainer {
public:
    Stage(double width, double height, std::uint32_t color = 0x000000);

    double stageWidth() const { return stageWidth_; }
    double stageHeight() const { return stageHeight_; }
    void setStageWidth(double w) { stageWidth_ = w; }
    void setStageHeight(double h) { stageHeight_ = h; }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }
    // Pixels of the viewport per stage point (set by the display from the viewport).
    double contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(double f) { contentScaleFactor_ = f; }

    // Tells the tree the window has a new size (in pixels): a "resize" event (ResizeEvent).
    void dispatchResize(double width, double height);
    // One frame: "enterFrame" (EnterFrameEvent) to every object of the tree that listens.
    void advanceTime(double passedSeconds);

    TouchProcessor& touchProcessor() { return touches_; }
    // Wheel input at a stage point; not a display-tree event (the views read it here).
    Signal<double, double, double> wheel;  // x, y, delta

    // Anywhere on the stage hits the stage when no child is hit.
    DisplayObject* hitTest(const Point& local, bool forTouch = false) override;

private:
    double stageWidth_, stageHeight_;
    std::uint32_t color_;
    double contentScaleFactor_ = 1;
    TouchProcessor touches_;
};

}  // namespace rt
