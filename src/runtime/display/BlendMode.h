// How an object's pixels combine with what is drawn below them.
#pragma once

namespace rt {

enum class BlendMode {
    Auto,      // the parent's mode (normal at the top)
    Normal,    // source over, by the source's alpha
    Add,       // source times alpha added to the destination
    Multiply,  // destination times source
    Screen,    // 1 - (1 - source)(1 - destination); additive where the renderer has no custom modes
    None,      // source replaces the destination
};

}  // namespace rt
