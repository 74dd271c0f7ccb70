// The system pointer's shape: a hand over buttons, the arrow elsewhere.
#pragma once

namespace rt {

enum class CursorShape { Arrow, Hand };

class MouseCursor {
public:
    // Shows the shape when a window is up; remembered either way.
    static void set(CursorShape shape);
    static CursorShape current();
};

}  // namespace rt
