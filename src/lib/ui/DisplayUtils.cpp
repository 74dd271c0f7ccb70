/*
 * Climbs from the object through its parents and gives up at the first one that fails a test.
 */
#include "lib/ui/DisplayUtils.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace lib {

bool DisplayUtils::hasVisibility(rt::DisplayObject* object) {
    for (rt::DisplayObject* o = object; o; o = o->parent())
        if (!o->stage() || !o->hasVisibleArea()) return false;
    // With no object the loop never runs, and the answer must still be false.
    return object != nullptr;
}

}  // namespace lib
