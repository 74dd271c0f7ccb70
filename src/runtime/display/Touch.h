// One finger (or the mouse, id 0) on the stage: where it is and was, and the object that was
// under it when it began, which keeps the touch until it ends.
#pragma once

#include <memory>

#include "runtime/display/Point.h"
#include "runtime/display/TouchPhase.h"

namespace rt {

class DisplayObject;

class Touch {
public:
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    // Stage coordinates, now and at the previous update.
    double globalX = 0, globalY = 0;
    double previousGlobalX = 0, previousGlobalY = 0;
    // 1 for a single tap, 2 for a double tap, ...
    int tapCount = 0;
    // Seconds of the loop's clock at the last update.
    double timestamp = 0;

    DisplayObject* target() const { return target_.lock().get(); }
    void setTarget(const std::shared_ptr<DisplayObject>& t) { target_ = t; }

    // The location in the space of that object (none: the stage).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    // The step from the previous location to this one, in that space.
    Point getMovement(const DisplayObject* space) const;
    // Whether the target is the object or lies inside it.
    bool isTouching(const DisplayObject* object) const;

private:
    std::weak_ptr<DisplayObject> target_;
};

}  // namespace rt
