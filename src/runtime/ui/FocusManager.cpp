/*
 * Keeps at most one text input focused and passes typed text, backspace and enter to it. One
 * static State remembers the input, its stage and the hooks placed on the stage and the SDL loop;
 * input and stage are held weakly, so focus keeps neither alive. setFocus() undoes the previous
 * hooks through release() before it places new ones.
 */
#include "runtime/ui/FocusManager.h"

#include <SDL.h>

#include "runtime/Loop.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/ui/TextInput.h"

namespace rt {

struct FocusManager::State {
    std::weak_ptr<EventDispatcher> input;
    std::weak_ptr<EventDispatcher> stage;
    SlotId stageTouch = 0;
    SdlLoop* loop = nullptr;
    SlotId sdlSlot = 0;
};

FocusManager::State& FocusManager::state() {
    static State s;
    return s;
}

TextInput* FocusManager::focus() {
    auto input = std::static_pointer_cast<TextInput>(state().input.lock());
    if (!input || input->isDisposed() || !input->stage()) return nullptr;
    return input.get();
}

void FocusManager::release() {
    State& s = state();
    if (auto stage = s.stage.lock(); stage && s.stageTouch) stage->removeEventListener(Event::TOUCH, s.stageTouch);
    // The stored loop is used only while it is still the current one, so a pointer to a loop that
    // has gone is not followed.
    if (s.loop && Loop::hasCurrent() && &Loop::current() == s.loop) {
        s.loop->sdlEvent.remove(s.sdlSlot);
        SDL_StopTextInput();
    }
    auto old = std::static_pointer_cast<TextInput>(s.input.lock());
    // The state is emptied before the old input hears of it, so focus() already returns null
    // inside focusChanged(false).
    s = State();
    if (old) old->focusChanged(false);
}

void FocusManager::setFocus(TextInput* input) {
    // An input that is off the stage, disabled or not editable clears the present focus instead of
    // being ignored.
    if (input && (!input->stage() || !input->isEnabled() || !input->isEditable())) input = nullptr;
    State& s = state();
    // Refocusing the same input leaves it alone, without a focusChanged(false) and
    // focusChanged(true) pair.
    if (input && s.input.lock().get() == input) return;
    release();
    if (!input) return;
    s.input = input->weak_from_this();
    Stage* stage = input->stage();
    s.stage = stage->weak_from_this();
    s.stageTouch = stage->on<TouchEvent>(Event::TOUCH, [](TouchEvent& e) {
        TextInput* focused = focus();
        if (!focused) return;
        for (const Touch& t : e.touches())
            if (t.phase == TouchPhase::Began && !t.isTouching(focused)) {
                clearFocus();
                return;
            }
    });
    if (Loop::hasCurrent())
        if (auto* sdl = dynamic_cast<SdlLoop*>(&Loop::current())) {
            s.loop = sdl;
            s.sdlSlot = sdl->sdlEvent.add([](const void* e) { handleSdlEvent(e); });
            SDL_StartTextInput();
        }
    input->focusChanged(true);
}

void FocusManager::typeText(const std::string& utf8) {
    if (TextInput* input = focus()) input->typeText(utf8);
}

void FocusManager::deleteBackward() {
    if (TextInput* input = focus()) input->deleteBackward();
}

void FocusManager::pressEnter() {
    if (TextInput* input = focus()) input->pressEnter();
}

void FocusManager::handleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (e.type == SDL_TEXTINPUT) {
        typeText(e.text.text);
    } else if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_BACKSPACE) deleteBackward();
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) pressEnter();
    }
}

}  // namespace rt
