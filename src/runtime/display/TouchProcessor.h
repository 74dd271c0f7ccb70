// Turns pointer input on the stage into touch events. A touch is hit-tested when it begins
// (and while it hovers) and keeps that target for its life. Each update dispatches one touch
// event, holding every current touch, from each touched target up its parents; an object on
// the path of several targets hears the event once.
#pragma once

#include <memory>
#include <vector>

#include "runtime/display/Touch.h"

namespace rt {

class DisplayObject;
class Stage;

class TouchProcessor {
public:
    explicit TouchProcessor(Stage& stage);

    // One pointer update in stage coordinates. The mouse is id 0 (Hover while no button is
    // down); fingers take other ids. An update of an unknown touch that is not a beginning or
    // a hover is ignored.
    void update(int id, TouchPhase phase, double x, double y, bool shiftKey = false, bool ctrlKey = false);
    // Ends every touch where it stands (the window lost the pointer).
    void cancelAll();

    // With this on, a mouse press with ctrl held adds a second touch mirrored about the
    // stage's centre, for pinching on a desktop.
    bool simulateMultiTouch = false;
    // A tap within this time and distance of the previous one counts up tapCount.
    double multitapTime = 0.3;
    double multitapDistance = 25;

    const std::vector<Touch>& currentTouches() const { return touches_; }

private:
    static constexpr int SIMULATED_ID = 1000000;
    Stage& stage_;
    std::vector<Touch> touches_;
    std::vector<std::weak_ptr<DisplayObject>> hoverTargets_;  // targets left by the hover this update
    double lastTapTime_ = -1e9, lastTapX_ = 0, lastTapY_ = 0;
    int lastTapCount_ = 0;
    bool simulating_ = false;
    Touch* find(int id);
    void apply(int id, TouchPhase phase, double x, double y, double now);
    void dispatch(bool shiftKey, bool ctrlKey);
};

}  // namespace rt
