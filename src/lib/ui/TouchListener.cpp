/*
 * Follows the first touch on a target from began to ended, keeps its points, path length and
 * times, and runs the callbacks after each update so that they can read the new state. The target
 * is either held weakly or is the owner of the listener; subscriptions are remembered by slot, so
 * that changing target or disposing can take them back. The wheel is a separate subscription on
 * the stage.
 */
#include "lib/ui/TouchListener.h"

#include <cmath>

#include "runtime/Loop.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Touch.h"
#include "runtime/display/TouchEvent.h"

namespace lib {

TouchListener::TouchListener(const std::shared_ptr<rt::DisplayObject>& target) { listen(target); }

TouchListener::TouchListener(rt::DisplayObject& owner) : owner_(&owner) { subscribe(owner); }

TouchListener::~TouchListener() { dispose(); }

void TouchListener::listen(const std::shared_ptr<rt::DisplayObject>& target) {
    // The old target must be left before target_ and owner_ change, because target() is worked out
    // from them.
    if (auto* old = this->target(); old && touchSlot_) old->removeEventListener(rt::Event::TOUCH, touchSlot_);
    touchSlot_ = 0;
    owner_ = nullptr;
    target_ = target;
    if (target) subscribe(*target);
}

void TouchListener::subscribe(rt::DisplayObject& t) {
    touchSlot_ = t.on<rt::TouchEvent>(rt::Event::TOUCH, [this](rt::TouchEvent& e) { onTouch(e); });
}

void TouchListener::listenWheel(bool enabled) {
    // A nonzero slot means subscribed, so asking twice for the same state adds no second handler.
    if (enabled == (wheelSlot_ != 0)) return;
    if (!enabled) {
        if (auto s = wheelStage_.lock()) s->wheel.remove(wheelSlot_);
        wheelSlot_ = 0;
        wheelStage_.reset();
        return;
    }
    rt::DisplayObject* t = target();
    rt::Stage* stage = t ? t->stage() : nullptr;
    if (!stage) return;
    // The stage is remembered because the target may be on another stage, or gone, when the
    // handler has to be removed.
    wheelStage_ = std::static_pointer_cast<rt::Stage>(stage->self());
    wheelSlot_ = stage->wheel.add([this](double, double, double delta) {
        if (wheel) wheel(delta);
    });
}

void TouchListener::dispose() {
    listen(nullptr);
    listenWheel(false);
}

double TouchListener::speed() const {
    const double d = duration();
    return d > 0 ? distance_ / d : 0;
}

void TouchListener::onTouch(rt::TouchEvent& e) {
    rt::DisplayObject* target = this->target();
    if (!target) return;
    event_ = &e;
    touches_.clear();
    e.getTouches(target, std::nullopt, touches_);
    // Whatever the callbacks do, no pointer into this event outlives its handling.
    struct Clear {
        TouchListener& l;
        ~Clear() { l.event_ = nullptr, l.touches_.clear(); }
    } clear{*this};
    if (any) any();
    // `any` runs even when the event holds no touch on the target.
    if (!touches_.empty()) handle(*touches_.front(), *target);
}

void TouchListener::handle(const rt::Touch& touch, const rt::DisplayObject& target) {
    const double now = rt::Loop::current().now();
    switch (touch.phase) {
    case rt::TouchPhase::Began:
        type_ = TYPE_TAP;
        distance_ = 0;
        startTime_ = stopTime_ = now;
        start_ = touch.getLocation(&target);
        stop_ = start_;
        movement_ = rt::Point(0, 0);
        if (down) down();
        break;
    case rt::TouchPhase::Moved:
        movement_ = touch.getMovement(&target);
        stop_ = touch.getLocation(&target);
        stopTime_ = now;
        // The path length counts, not the distance from the start: moves of 20 and 15 give 35,
        // above the default 30, even if the finger came back.
        distance_ += std::hypot(movement_.x, movement_.y);
        if (type_ == TYPE_TAP && distance_ > dragDistance) type_ = TYPE_DRAG;
        if (move) move();
        break;
    case rt::TouchPhase::Ended: {
        stop_ = touch.getLocation(&target);
        stopTime_ = now;
        // The gesture ends even when a callback throws; the error goes on to the caller.
        struct Reset {
            TouchListener& l;
            ~Reset() { l.type_.clear(), l.distance_ = 0; }
        } reset{*this};
        if (up) up();
        // Both callbacks still see the type and distance, which are cleared on leaving the block.
        // An end without a beginning has an empty type and does not click.
        if (type_ == TYPE_TAP && click) click();
        break;
    }
    default:
        break;
    }
}

}  // namespace lib
