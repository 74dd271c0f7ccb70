// The clock that moves skeleton armatures on, with one shared clock per loop. Advanced once
// per frame by its owner; given a negative time it measures the time since its previous
// advance on the loop's frame clock itself.
#pragma once

#include "runtime/display/AnimationClock.h"

namespace rt {

class Loop;

class WorldClock : public AnimationClock {
public:
    // The shared clock of Loop::current(), made on first use and gone with that loop.
    static WorldClock& clock();

    // Negative or NaN: the frame time passed since the previous call (none on the first).
    void advanceTime(double seconds) override;

private:
    double lastFrameTime_ = -1;
};

}  // namespace rt
