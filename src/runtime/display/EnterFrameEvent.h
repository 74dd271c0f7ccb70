// The event of every frame: the seconds passed since the previous one.
#pragma once

#include "runtime/display/Event.h"

namespace rt {

class EnterFrameEvent : public Event {
public:
    explicit EnterFrameEvent(double passedTime) : Event(ENTER_FRAME, false, passedTime), passedTime_(passedTime) {}
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

}  // namespace rt
