/*
 * Answers questions of place and containment for one touch, from its stored stage coordinates and
 * weakly held target.
 */
#include "runtime/display/Touch.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

Point Touch::getLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal(Point(globalX, globalY)) : Point(globalX, globalY);
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal(Point(previousGlobalX, previousGlobalY))
                 : Point(previousGlobalX, previousGlobalY);
}

// Both ends are converted before subtracting, so the space's offset cancels while its scale
// counts: a stage step of 10 is 5 inside an object scaled by 2.
Point Touch::getMovement(const DisplayObject* space) const {
    return getLocation(space).subtract(getPreviousLocation(space));
}

bool Touch::isTouching(const DisplayObject* object) const {
    for (const DisplayObject* o = target(); o; o = o->parent())
        if (o == object) return true;
    return false;
}

}  // namespace rt
