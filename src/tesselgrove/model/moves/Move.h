// A player's action handed to the grid runner: a time stamp and the cell it starts on.
#pragma once

#include <string>

#include "lib/utils/MathUtils.h"
#include "runtime/Value.h"

namespace tesselgrove {

class Move : public rt::Instance {
public:
    using Point = lib::MathUtils::Point;

    explicit Move(double time = 0, Point start = {}) : time(time), start(start) {}

    double time = 0;  // 0 from touch input; ms since the recording began when replayed
    Point start;      // x the column, y the row

    virtual void copy(const Move& move);
    // Seconds the swap animation adds to a slide.
    virtual double dragTime() const { return 0; }
    std::string toString() const override;

    // A point's own text form: "(x=1, y=2)".
    static std::string pointText(const Point& p);
};

}  // namespace tesselgrove
