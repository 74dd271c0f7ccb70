/*
 * Translates SDL's window, app and key events into the application's signals, and answers screen
 * and stage queries by asking SDL afresh each time. Events arrive through a slot on the signal
 * given to the constructor and end in onEvent. The destructor removes that slot, so the signal
 * must outlive this object.
 */
#include "runtime/extensions/SdlApplication.h"

#include <SDL.h>
#include <cstdio>
#include <utility>

namespace rt {

SdlApplication::SdlApplication(Signal<const void*>& events, SDL_Window* window, std::vector<std::string> arguments,
                               std::function<void()> quit, std::string browserProgram)
    : events_(events),
      window_(window),
      arguments_(std::move(arguments)),
      quit_(std::move(quit)),
      browser_(std::move(browserProgram)) {
    eventSlot_ = events_.add([this](const void* e) { onEvent(e); });
}

SdlApplication::~SdlApplication() { events_.remove(eventSlot_); }

int SdlApplication::displayIndex() const {
    // Without a window, or when SDL cannot tell the display, the first display stands in, so the
    // screen queries have an index to ask for.
    const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    return index < 0 ? 0 : index;
}

double SdlApplication::screenWidth() const {
    SDL_DisplayMode mode;
    return SDL_GetCurrentDisplayMode(displayIndex(), &mode) == 0 ? mode.w : 0;
}

double SdlApplication::screenHeight() const {
    SDL_DisplayMode mode;
    return SDL_GetCurrentDisplayMode(displayIndex(), &mode) == 0 ? mode.h : 0;
}

double SdlApplication::screenDPI() const {
    float diagonal = 0;
    if (SDL_GetDisplayDPI(displayIndex(), &diagonal, nullptr, nullptr) == 0 && diagonal > 0) return diagonal;
    return 96;
}

std::string SdlApplication::os() const { return SDL_GetPlatform(); }

std::string SdlApplication::version() const {
    SDL_version v;
    // Gives the version of the SDL library in use at run time, which can differ from the headers
    // compiled against.
    SDL_GetVersion(&v);
    char text[32];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", v.major, v.minor, v.patch);
    return text;
}

double SdlApplication::stageWidth() const {
    if (!window_) return 0;
    int w = 0, h = 0;
    // Counts pixels, which on a high-DPI display can exceed the window's size in screen units.
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

double SdlApplication::stageHeight() const {
    if (!window_) return 0;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

SlotId SdlApplication::addInvokeListener(InvokeListener listener) {
    // The call must come before the move, which leaves the listener unusable.
    listener(arguments_);
    return invoke_.add(std::move(listener));
}

void SdlApplication::removeInvokeListener(SlotId id) { invoke_.remove(id); }

void SdlApplication::setKeepAwake(bool keepAwake) {
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlApplication::exit() {
    if (quit_) quit_();
}

// open gives a positive process id on success and -1 on refusal or failure. True means the program
// was started, not that a page was shown.
bool SdlApplication::navigateToURL(const std::string& url) { return browser_.open(url) > 0; }

void SdlApplication::onEvent(const void* sdlEvent) {
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (window_ && e.window.windowID != SDL_GetWindowID(window_)) return;
        switch (e.window.event) {
        // No activation state is kept, so a window that loses focus and is minimised can
        // deactivate twice in a row; listeners must bear repeats.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: deactivate.dispatch(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: activate.dispatch(); break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND: deactivate.dispatch(); break;
    case SDL_APP_DIDENTERFOREGROUND: activate.dispatch(); break;
    case SDL_KEYDOWN: {
        // A held key repeats; only the first press counts.
        if (e.key.repeat) return;
        const SDL_Keycode sym = e.key.keysym.sym;
        KeyboardEvent key;
        // Other keys keep SDL's key code, so the A key arrives as 97.
        key.keyCode = (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) ? KEY_BACK : static_cast<unsigned>(sym);
        keyDown.dispatch(key);
        break;
    }
    default: break;
    }
}

}  // namespace rt
