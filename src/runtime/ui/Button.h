// A pressable control: up, down, hover and disabled states with a skin per state, and the
// bubbling "triggered" event when a touch that began on it ends over it.
#pragma once

#include <memory>

#include "runtime/Signal.h"
#include "runtime/ui/Control.h"

namespace rt {

class TouchEvent;

class Button : public Control {
public:
    enum class State { Up, Down, Hover, Disabled };

    Button();
    const char* kind() const override { return "Button"; }

    State currentState() const { return state_; }
    // The skin of the up state and the fallback of the others; skins fill the button's size.
    const std::shared_ptr<DisplayObject>& defaultSkin() const { return defaultSkin_; }
    void setDefaultSkin(std::shared_ptr<DisplayObject> skin);
    void setDownSkin(std::shared_ptr<DisplayObject> skin);
    void setDisabledSkin(std::shared_ptr<DisplayObject> skin);
    // A touch that moves this far outside the button while down lets it go.
    double keepDownDistance = 0;

    void setEnabled(bool enabled) override;
    // Whether a touch that began on the button is held now.
    bool isPressed() const { return touchId_ >= 0; }

    // Dispatched with the event, after trigger().
    Signal<> triggered;

protected:
    void draw() override;
    // What a completed tap does before "triggered" goes out.
    virtual void trigger() {}
    virtual void stateChanged() {}
    void setState(State s);
    // The skin shown now, sized to the button.
    void layoutSkin(double width, double height);
    // The natural size of the current skin (0 without one).
    double skinWidth() const;
    double skinHeight() const;

private:
    State state_ = State::Up;
    std::shared_ptr<DisplayObject> defaultSkin_, downSkin_, disabledSkin_, shownSkin_;
    int touchId_ = -1;
    double skinW_ = 0, skinH_ = 0;
    void onTouch(TouchEvent& e);
    std::shared_ptr<DisplayObject> skinFor(State s) const;
    void showSkin();
};

}  // namespace rt
