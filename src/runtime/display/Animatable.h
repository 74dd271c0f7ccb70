#pragma once

namespace rt {

// Something an animation clock moves on by the seconds of each frame.
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
};

}  // namespace rt
