// Per-frame callbacks for one display object, delivered only while it is on the stage. Time
// spent off the stage produces no frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Signal.h"

namespace rt {
class DisplayObject;
}

namespace lib {

class FrameListener {
public:
    explicit FrameListener(const std::shared_ptr<rt::DisplayObject>& target);
    ~FrameListener();
    FrameListener(const FrameListener&) = delete;
    FrameListener& operator=(const FrameListener&) = delete;

    // Leaves the previous target; follows the new one's frames at once when it is on the stage
    // (without `added`), else waits for it to be added. None only leaves.
    void listen(const std::shared_ptr<rt::DisplayObject>& target);
    // No callback runs afterwards.
    void dispose() { listen(nullptr); }

    std::function<void()> added;
    std::function<void(double)> frame;
    std::function<void()> removed;

    // The type of the last stage-membership event seen, and the seconds of the last frame.
    const std::string& event() const { return event_; }
    double elapsed() const { return elapsed_; }

private:
    std::weak_ptr<rt::DisplayObject> target_;
    rt::SlotId addedSlot_ = 0, removedSlot_ = 0, frameSlot_ = 0;
    std::string event_;
    double elapsed_ = 0;
    void followAddition(rt::DisplayObject& t);
    void followStay(rt::DisplayObject& t);
    void detach(rt::DisplayObject& t);
};

}  // namespace lib
