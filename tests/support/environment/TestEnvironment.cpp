// The environment every test program runs in, set before main so that it holds whether the
// program is started by ctest or by hand: a fixed time zone and SDL's headless drivers.
// A variable already set in the environment is kept.
#include <cstdlib>
#include <ctime>

namespace {
const bool environmentSet = [] {
    setenv("TZ", "Europe/Paris", 0);
    tzset();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
