/*
 * Derives the drag time from the distance without its sign: -0.3 gives 0.15.
 */
#include "tesselgrove/model/moves/ReplayMoveSlide.h"

#include <cmath>

namespace tesselgrove {

double ReplayMoveSlide::dragTime() const { return std::fabs(distance) / 2; }

std::string ReplayMoveSlide::toString() const { return describe("ReplayMoveSlide"); }

}  // namespace tesselgrove
