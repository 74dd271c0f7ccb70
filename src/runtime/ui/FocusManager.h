// The one keyboard focus of the kit's text inputs. The focused input gets typed text and the
// backspace and enter keys: from the SDL loop's text-input and key events while the loop is an
// SDL loop (text input is switched on while an input has focus), or from typeText,
// deleteBackward and pressEnter. A touch that begins anywhere else on the input's stage
// takes the focus away.
#pragma once

#include <memory>
#include <string>

#include "runtime/Signal.h"

namespace rt {

class DisplayObject;
class Loop;
class TextInput;

class FocusManager {
public:
    // The focused input, or none (also once it has left the stage or gone).
    static TextInput* focus();
    static void setFocus(TextInput* input);
    static void clearFocus() { setFocus(nullptr); }

    static void typeText(const std::string& utf8);
    static void deleteBackward();
    static void pressEnter();

    // The SDL event the loop polled (const SDL_Event*).
    static void handleSdlEvent(const void* sdlEvent);

private:
    struct State;
    static State& state();
    static void release();
};

}  // namespace rt
