// The runtime's application object as the device service sees it: activation, launch arguments,
// key presses, the idle mode, quitting, the system browser and the screen's capabilities.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Signal.h"

namespace rt {

// A key press whose default action (the system closing the application on the back key) can be
// prevented.
struct KeyboardEvent {
    unsigned keyCode = 0;
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};

class Application {
public:
    // The back key (the hardware key, or what a desktop maps to it).
    static constexpr unsigned KEY_BACK = 0x1000016;

    using InvokeListener = std::function<void(const std::vector<std::string>& arguments)>;

    virtual ~Application() = default;

    virtual bool isSupported() const = 0;

    // The screen in pixels and its dots per inch; the operating system and runtime version.
    virtual double screenWidth() const = 0;
    virtual double screenHeight() const = 0;
    virtual double screenDPI() const = 0;
    virtual std::string os() const = 0;
    virtual std::string version() const = 0;
    // The drawable size of the stage's window, in pixels.
    virtual double stageWidth() const = 0;
    virtual double stageHeight() const = 0;

    // Listens to launch events: the listener gets the arguments of every launch, those of the
    // launch that started the program at once. Throws where the runtime has no launch events.
    virtual SlotId addInvokeListener(InvokeListener listener) = 0;
    virtual void removeInvokeListener(SlotId id) = 0;

    // Keeps the screen awake (true) or lets the system idle as usual.
    virtual void setKeepAwake(bool keepAwake) = 0;
    // Locks the stage in an orientation ("default" or "rotatedRight").
    virtual void lockOrientation(const std::string& orientation) = 0;
    // Ends the application.
    virtual void exit() = 0;
    // Opens the address in the system browser; false when it is refused or cannot be opened.
    virtual bool navigateToURL(const std::string& url) = 0;

    Signal<> activate;
    Signal<> deactivate;
    Signal<> orientationChange;
    Signal<KeyboardEvent&> keyDown;
};

}  // namespace rt
