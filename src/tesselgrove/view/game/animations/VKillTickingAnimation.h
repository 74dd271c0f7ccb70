// The explosion of a ticking gem: after a delay a flame grows (with a bang) and shrinks again.
// The manager places it at the cell's centre.
#pragma once

#include <functional>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace tesselgrove {

class VKillTickingAnimation : public VAnimation {
public:
    VKillTickingAnimation();
    // Waits `delay`, grows over 0.3 x time, shrinks over 0.7 x time, then calls `done` (with no
    // argument: there is only one explosion).
    void playDelayed(double time, std::function<void()> done, double delay);

    std::shared_ptr<rt::Image> flame;
};

}  // namespace tesselgrove
