// This game's durations: the engine's table with its own deaths, drops, end card and no play
// delays.
#pragma once

#include "tesselgrove/model/TimeSet.h"

namespace cobblewick {

class TimeSetCB : public tesselgrove::TimeSet {
public:
    explicit TimeSetCB(double ratio = 1);
};

}  // namespace cobblewick
