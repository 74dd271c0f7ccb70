// A slide of the gem at `start` along one axis: a swap with the neighbour on the side of the
// distance's sign (0 counts as negative).
#pragma once

#include <cstdint>
#include <string>

#include "tesselgrove/model/moves/Move.h"

namespace tesselgrove {

class MoveSlide : public Move {
public:
    explicit MoveSlide(double time = 0, Point start = {}, std::uint32_t axis = 0, double distance = 0)
        : Move(time, start), axis(axis), distance(distance) {}

    std::uint32_t axis = 0;  // Grid::AXIS_HORIZONTAL or Grid::AXIS_VERTICAL
    double distance = 0;     // signed drag length in cells, positive towards increasing x or y

    void copy(const Move& move) override;
    std::string toString() const override;

protected:
    std::string describe(const char* name) const;
};

}  // namespace tesselgrove
