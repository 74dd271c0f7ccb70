/*
 * Holds its own list of touches and filters it by phase, id and target, in list order, leaving the
 * walk up the target's parents to Touch::isTouching.
 */
#include "runtime/display/TouchEvent.h"

#include <algorithm>

namespace rt {

TouchEvent::TouchEvent(std::vector<Touch> touches, bool shiftKey, bool ctrlKey)
    : Event(TOUCH, true), touches_(std::move(touches)), shiftKey_(shiftKey), ctrlKey_(ctrlKey) {
    // The event is as recent as its newest touch; with no touches it stays at 0.
    for (const auto& t : touches_) timestamp_ = std::max(timestamp_, t.timestamp);
}

void TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase,
                            std::vector<const Touch*>& out) const {
    // The pointers lead into this event's own list, so they must not be used after the event is
    // gone.
    for (const auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) out.push_back(&t);
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    getTouches(target, phase, out);
    return out;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase, int id) const {
    for (const auto& t : touches_)
        if ((!phase || t.phase == *phase) && (id < 0 || t.id == id) && t.isTouching(target)) return &t;
    return nullptr;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
    for (const auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.isTouching(target)) return true;
    return false;
}

}  // namespace rt
