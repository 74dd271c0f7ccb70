/*
 * Adds the axis and distance of a slide to the copying and printing of a move.
 */
#include "tesselgrove/model/moves/MoveSlide.h"

namespace tesselgrove {

void MoveSlide::copy(const Move& move) {
    Move::copy(move);
    // A source that is no slide has neither value, so this move keeps its own.
    if (auto slide = dynamic_cast<const MoveSlide*>(&move)) {
        axis = slide->axis;
        distance = slide->distance;
    }
}

std::string MoveSlide::toString() const { return describe("MoveSlide"); }

std::string MoveSlide::describe(const char* name) const {
    return "[" + std::string(name) + " axis=" + rt::numberToString(axis) + " start=(" + rt::numberToString(start.x) +
           "," + rt::numberToString(start.y) + ") distance=" + rt::numberToString(distance) +
           " dragTime=" + rt::numberToString(dragTime()) + "]";
}

}  // namespace tesselgrove
