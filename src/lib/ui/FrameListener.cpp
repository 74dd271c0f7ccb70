/*
 * Switches between two sets of event listeners on a weakly held target. Off the stage it waits
 * only for the addition; on the stage it listens for the removal and for frames. Each stage event
 * drops the current set and registers the other, so the cycle repeats until the target is changed
 * or dropped.
 */
#include "lib/ui/FrameListener.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/display/EnterFrameEvent.h"
#include "runtime/display/Event.h"

namespace lib {

FrameListener::FrameListener(const std::shared_ptr<rt::DisplayObject>& target) { listen(target); }

// The registered callbacks capture this, so they must be gone before the object is.
FrameListener::~FrameListener() { dispose(); }

void FrameListener::listen(const std::shared_ptr<rt::DisplayObject>& target) {
    // The old listeners are removed first, because detaching needs the slot ids that the next line
    // clears.
    if (auto old = target_.lock()) detach(*old);
    addedSlot_ = removedSlot_ = frameSlot_ = 0;
    target_ = target;
    if (!target) return;
    if (target->stage())
        followStay(*target);
    else
        followAddition(*target);
}

void FrameListener::followAddition(rt::DisplayObject& t) {
    addedSlot_ = t.addEventListener(rt::Event::ADDED_TO_STAGE, [this](rt::Event& e) {
        auto t = target_.lock();
        if (!t) return;
        event_ = e.type();
        t->removeEventListener(rt::Event::ADDED_TO_STAGE, addedSlot_);
        addedSlot_ = 0;
        followStay(*t);
        // Runs last, when the slots already describe the new state, so a listen() call made from
        // the callback detaches the right ones.
        if (added) added();
    });
}

void FrameListener::followStay(rt::DisplayObject& t) {
    removedSlot_ = t.addEventListener(rt::Event::REMOVED_FROM_STAGE, [this](rt::Event& e) {
        auto t = target_.lock();
        if (!t) return;
        event_ = e.type();
        t->removeEventListener(rt::Event::REMOVED_FROM_STAGE, removedSlot_);
        t->removeEventListener(rt::Event::ENTER_FRAME, frameSlot_);
        removedSlot_ = frameSlot_ = 0;
        followAddition(*t);
        if (removed) removed();
    });
    frameSlot_ = t.on<rt::EnterFrameEvent>(rt::Event::ENTER_FRAME, [this](rt::EnterFrameEvent& e) {
        // Stored before the callback, so elapsed() read inside it gives the current frame's time.
        elapsed_ = e.passedTime();
        if (frame) frame(elapsed_);
    });
}

void FrameListener::detach(rt::DisplayObject& t) {
    // A slot of 0 means that nothing is registered for that event.
    if (addedSlot_) t.removeEventListener(rt::Event::ADDED_TO_STAGE, addedSlot_);
    if (removedSlot_) t.removeEventListener(rt::Event::REMOVED_FROM_STAGE, removedSlot_);
    if (frameSlot_) t.removeEventListener(rt::Event::ENTER_FRAME, frameSlot_);
}

}  // namespace lib
