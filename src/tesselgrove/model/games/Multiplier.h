// One factor applied to the points of every destroyed gem. The time and moves given at creation
// are kept but never read; a multiplier never expires.
#pragma once

namespace tesselgrove {

class Multiplier {
public:
    explicit Multiplier(double multiplier, double time = -1, double moves = -1)
        : multiplier(multiplier), time(time), moves(moves) {}

    double multiplier;
    double time;
    double moves;
};

}  // namespace tesselgrove
