/*
 * Copies and prints the part that all moves share, their time and start.
 */
#include "tesselgrove/model/moves/Move.h"

namespace tesselgrove {

void Move::copy(const Move& move) {
    time = move.time;
    start = move.start;
}

// dragTime() is virtual, so a derived move shows its own value.
std::string Move::toString() const {
    return "[Move time=" + rt::numberToString(time) + " start=" + pointText(start) +
           " dragTime=" + rt::numberToString(dragTime()) + "]";
}

std::string Move::pointText(const Point& p) {
    return "(x=" + rt::numberToString(p.x) + ", y=" + rt::numberToString(p.y) + ")";
}

}  // namespace tesselgrove
