// The desktop's application object over SDL: window minimise, restore and focus as activation,
// Escape (and the Android back key) as the back key, the screen saver as the idle mode, the
// display's mode and DPI as the screen, the command line as the one launch, and the system
// browser for web addresses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/extensions/Application.h"
#include "runtime/extensions/SystemBrowser.h"

struct SDL_Window;

namespace rt {

class SdlApplication : public Application {
public:
    // `events` carries every polled SDL event (SdlLoop::sdlEvent); `arguments` are the command
    // line's arguments after the program name; `quit` ends the loop. The window may be null
    // (no stage size, events of every window count).
    SdlApplication(Signal<const void*>& events, SDL_Window* window, std::vector<std::string> arguments,
                   std::function<void()> quit, std::string browserProgram = "xdg-open");
    ~SdlApplication() override;

    bool isSupported() const override { return true; }
    double screenWidth() const override;
    double screenHeight() const override;
    // SDL's diagonal DPI of the window's display, or the nominal 96 when SDL cannot tell.
    double screenDPI() const override;
    std::string os() const override;
    std::string version() const override;
    double stageWidth() const override;
    double stageHeight() const override;

    // The listener gets the command line at once; there are no later launches.
    SlotId addInvokeListener(InvokeListener listener) override;
    void removeInvokeListener(SlotId id) override;

    void setKeepAwake(bool keepAwake) override;
    // A desktop window has no orientation to lock.
    void lockOrientation(const std::string&) override {}
    void exit() override;
    bool navigateToURL(const std::string& url) override;

    // Handles one SDL event (const SDL_Event*).
    void onEvent(const void* sdlEvent);

private:
    int displayIndex() const;

    Signal<const void*>& events_;
    SlotId eventSlot_ = 0;
    SDL_Window* window_;
    std::vector<std::string> arguments_;
    std::function<void()> quit_;
    SystemBrowser browser_;
    Signal<const std::vector<std::string>&> invoke_;
};

}  // namespace rt
