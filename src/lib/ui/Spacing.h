// Insets from the four edges, in pixels; the device service answers the screen's safe area with
// one of these.
#pragma once

namespace lib {

struct Spacing {
    int paddingT = 0;
    int paddingB = 0;
    int paddingL = 0;
    int paddingR = 0;
};

}  // namespace lib
