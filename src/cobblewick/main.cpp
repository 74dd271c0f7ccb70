// Opens the game window and runs the loop until the window is closed.
#include <csignal>
#include <cstdio>

#include <SDL.h>

#include "runtime/Loop.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cobblewick: no display available (%s)\n", SDL_GetError());
        return 0;
    }
    SDL_Window* window = SDL_CreateWindow("Cobblewick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 800,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "Cobblewick: no display available (%s)\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    {
        rt::SdlLoop loop;
        // A termination request ends the loop like a window close.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        loop.setInterval(50, [&loop] {
            if (g_stop) loop.quit();
        });
        loop.run();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
