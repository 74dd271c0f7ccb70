// Small tests and measures shared by the toolkit's display pieces.
#pragma once

namespace rt {
class DisplayObject;
}

namespace lib {

class DisplayUtils {
public:
    // The object and every ancestor up to the root are on the stage and have a visible area.
    static bool hasVisibility(rt::DisplayObject* object);
    // Half of a length in whole pixels: cut toward zero, then halved downwards (-3 gives -2).
    static int half(double value) { return static_cast<int>(value) >> 1; }
};

}  // namespace lib
