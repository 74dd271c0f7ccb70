// The stage's new size after the window changed.
#pragma once

#include "runtime/display/Event.h"

namespace rt {

class ResizeEvent : public Event {
public:
    ResizeEvent(double width, double height) : Event(RESIZE), width_(width), height_(height) {}
    double width() const { return width_; }
    double height() const { return height_; }

private:
    double width_, height_;
};

}  // namespace rt
