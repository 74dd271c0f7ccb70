// Turns the touch events of one display object (its own and its descendants') into down, move,
// up and click callbacks and measures the gesture. Only the first touch counts; a path longer
// than dragDistance, in the target's units, makes a drag, and only a tap clicks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/display/Point.h"

namespace rt {
class DisplayObject;
class Stage;
class Touch;
class TouchEvent;
}  // namespace rt

namespace lib {

class TouchListener {
public:
    static constexpr const char* TYPE_TAP = "tap";
    static constexpr const char* TYPE_DRAG = "drag";

    explicit TouchListener(const std::shared_ptr<rt::DisplayObject>& target = nullptr);
    // A listener held by its own target (a member of it), so that it can be wired during the
    // target's construction.
    explicit TouchListener(rt::DisplayObject& owner);
    ~TouchListener();
    TouchListener(const TouchListener&) = delete;
    TouchListener& operator=(const TouchListener&) = delete;

    // Leaves the old target and listens to the new one; none only leaves.
    void listen(const std::shared_ptr<rt::DisplayObject>& target);
    // The stage's wheel runs `wheel` with its delta; the target's stage at the time of the call.
    void listenWheel(bool enabled = true);
    void dispose();

    std::uint32_t dragDistance = 30;
    std::function<void()> click, down, move, up, any;
    std::function<void(double)> wheel;

    bool isDragging() const { return type_ == TYPE_DRAG; }
    // "tap", "drag", or empty between gestures.
    const std::string& type() const { return type_; }
    const rt::Point& startPoint() const { return start_; }
    const rt::Point& stopPoint() const { return stop_; }
    const rt::Point& movement() const { return movement_; }
    double distance() const { return distance_; }
    // Seconds from the beginning to the last step.
    double duration() const { return (stopTime_ - startTime_) / 1000; }
    // Units per second; 0 before the gesture took any time.
    double speed() const;
    // The touch event being handled, and the target's touches in it.
    rt::TouchEvent* event() const { return event_; }
    const std::vector<const rt::Touch*>& touches() const { return touches_; }

private:
    std::weak_ptr<rt::DisplayObject> target_;
    rt::DisplayObject* owner_ = nullptr;
    rt::DisplayObject* target() const { return owner_ ? owner_ : target_.lock().get(); }
    void subscribe(rt::DisplayObject& t);
    rt::SlotId touchSlot_ = 0;
    std::weak_ptr<rt::Stage> wheelStage_;
    rt::SlotId wheelSlot_ = 0;
    rt::TouchEvent* event_ = nullptr;
    std::vector<const rt::Touch*> touches_;
    rt::Point start_, stop_, movement_;
    double distance_ = 0, startTime_ = 0, stopTime_ = 0;
    std::string type_;
    void onTouch(rt::TouchEvent& e);
    void handle(const rt::Touch& touch, const rt::DisplayObject& target);
};

}  // namespace lib
