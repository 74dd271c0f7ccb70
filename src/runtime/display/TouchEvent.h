// The "touch" event: every current touch of the stage (bubbling from each touched target).
// Listeners pick theirs with getTouches / getTouch.
#pragma once

#include <optional>
#include <vector>

#include "runtime/display/Event.h"
#include "runtime/display/Touch.h"

namespace rt {

class DisplayObject;

class TouchEvent : public Event {
public:
    TouchEvent(std::vector<Touch> touches, bool shiftKey = false, bool ctrlKey = false);

    const std::vector<Touch>& touches() const { return touches_; }
    bool shiftKey() const { return shiftKey_; }
    bool ctrlKey() const { return ctrlKey_; }
    double timestamp() const { return timestamp_; }

    // Appends to `out` the touches whose target is the object or inside it, in one phase or any.
    void getTouches(const DisplayObject* target, std::optional<TouchPhase> phase,
                    std::vector<const Touch*>& out) const;
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    // The first such touch (of that id when id >= 0), or none.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt,
                          int id = -1) const;
    // Whether the object is touched or hovered by a touch that has not ended.
    bool interactsWith(const DisplayObject* target) const;

private:
    std::vector<Touch> touches_;
    bool shiftKey_, ctrlKey_;
    double timestamp_ = 0;
};

}  // namespace rt
