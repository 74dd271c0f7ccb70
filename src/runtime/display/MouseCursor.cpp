#include "runtime/display/MouseCursor.h"

#include <SDL.h>

namespace rt {

namespace {
CursorShape g_shape = CursorShape::Arrow;
}

void MouseCursor::set(CursorShape shape) {
    if (shape == g_shape) return;
    g_shape = shape;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // System cursors live for the process, one of each shape.
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_Cursor* c = shape == CursorShape::Hand ? hand : arrow;
    if (c) SDL_SetCursor(c);
}

CursorShape MouseCursor::current() { return g_shape; }

}  // namespace rt
