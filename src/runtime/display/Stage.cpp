/*
 * Turns resizes and frame steps into events, the first dispatched on the stage itself and the
 * second broadcast from it, and makes the stage the fallback target of hit tests within its size.
 */
#include "runtime/display/Stage.h"

#include "runtime/display/EnterFrameEvent.h"
#include "runtime/display/ResizeEvent.h"

namespace rt {

Stage::Stage(double width, double height, std::uint32_t color)
    : stageWidth_(width), stageHeight_(height), color_(color & 0xFFFFFF), touches_(*this) {}

void Stage::dispatchResize(double width, double height) {
    ResizeEvent e(width, height);
    dispatchEvent(e);
}

void Stage::advanceTime(double passedSeconds) {
    EnterFrameEvent e(passedSeconds);
    broadcastEvent(*this, e);
}

DisplayObject* Stage::hitTest(const Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    // The far edges count as inside: at a width of 320, x = 320 passes and 320.5 does not.
    if (local.x < 0 || local.y < 0 || local.x > stageWidth_ || local.y > stageHeight_) return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(local, forTouch)) return hit;
    return this;
}

}  // namespace rt
