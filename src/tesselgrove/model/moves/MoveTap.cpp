/*
 * Prints the tap as one bracketed line, with "null" for a missing type.
 */
#include "tesselgrove/model/moves/MoveTap.h"

namespace tesselgrove {

std::string MoveTap::toString() const {
    return "[MoveTap time=" + rt::numberToString(time) + " type=" + type.value_or("null") +
           " start=" + pointText(start) + " dragTime=" + rt::numberToString(dragTime()) + "]";
}

}  // namespace tesselgrove
