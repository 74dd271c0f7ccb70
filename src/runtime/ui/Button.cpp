/*
 * Turns touches into button states and shows the skin that fits each state. onTouch() follows one
 * touch from its start to its end, setState() swaps the skin and asks for a redraw, and draw()
 * stretches that skin to the final size. A release over the button runs trigger(), then the
 * signal, then the bubbling event.
 */
#include "runtime/ui/Button.h"

#include "runtime/display/TouchEvent.h"

namespace rt {

Button::Button() {
    on<TouchEvent>(Event::TOUCH, [this](TouchEvent& e) { onTouch(e); });
}

void Button::setDefaultSkin(std::shared_ptr<DisplayObject> skin) {
    if (!styleChange("defaultSkin")) return;
    defaultSkin_ = std::move(skin);
    showSkin();
}

void Button::setDownSkin(std::shared_ptr<DisplayObject> skin) {
    if (!styleChange("downSkin")) return;
    downSkin_ = std::move(skin);
    showSkin();
}

void Button::setDisabledSkin(std::shared_ptr<DisplayObject> skin) {
    if (!styleChange("disabledSkin")) return;
    disabledSkin_ = std::move(skin);
    showSkin();
}

void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // Drops a held touch, so its later release does not trigger the button.
    touchId_ = -1;
    setState(enabled ? State::Up : State::Disabled);
}

std::shared_ptr<DisplayObject> Button::skinFor(State s) const {
    if (s == State::Down && downSkin_) return downSkin_;
    if (s == State::Disabled && disabledSkin_) return disabledSkin_;
    return defaultSkin_;
}

void Button::showSkin() {
    auto skin = skinFor(state_);
    // States can share the fallback skin, which then stays in place with its measured size.
    if (skin == shownSkin_) return;
    if (shownSkin_) shownSkin_->removeFromParent();
    shownSkin_ = skin;
    if (shownSkin_) {
        // The natural size, before the button stretches it.
        shownSkin_->setScale(1);
        skinW_ = shownSkin_->width();
        skinH_ = shownSkin_->height();
        addChildAt(shownSkin_, 0);
    } else {
        skinW_ = skinH_ = 0;
    }
    invalidate();
}

double Button::skinWidth() const { return skinW_; }
double Button::skinHeight() const { return skinH_; }

void Button::layoutSkin(double width, double height) {
    if (!shownSkin_) return;
    shownSkin_->setPosition(0, 0);
    // A skin 40 wide in a button 120 wide gets scale 3. An empty skin is left alone, as it would
    // divide by zero.
    if (skinW_ > 0) shownSkin_->setScaleX(width / skinW_);
    if (skinH_ > 0) shownSkin_->setScaleY(height / skinH_);
}

void Button::draw() {
    setActualSize(skinW_, skinH_);
    layoutSkin(actualWidth(), actualHeight());
}

void Button::setState(State s) {
    if (state_ == s) return;
    state_ = s;
    showSkin();
    stateChanged();
    invalidate();
}

void Button::onTouch(TouchEvent& e) {
    if (!isEnabled()) return;
    if (touchId_ < 0) {
        const Touch* t = e.getTouch(this, TouchPhase::Began);
        if (!t) {
            setState(e.getTouch(this, TouchPhase::Hover) ? State::Hover : State::Up);
            return;
        }
        touchId_ = t->id;
        setState(State::Down);
        return;
    }
    const Touch* t = e.getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    const Rectangle a = touchArea();
    // Grown on all sides in local coordinates: with a distance of 20, a touch area from 0 to 100
    // reaches from -20 to 120.
    const Rectangle area(a.x - keepDownDistance, a.y - keepDownDistance, a.width + 2 * keepDownDistance,
                         a.height + 2 * keepDownDistance);
    const bool over = area.containsPoint(globalToLocal(Point(t->globalX, t->globalY)));
    if (t->phase == TouchPhase::Ended) {
        // The press is over before any handler runs, so a handler that disables the button is not
        // overruled by the Up state.
        touchId_ = -1;
        setState(State::Up);
        if (over) {
            // Keeps the button alive if a handler drops the last other reference to it.
            auto keep = self();
            trigger();
            triggered.dispatch();
            dispatchEventWith(Event::TRIGGERED, true);
        }
        return;
    }
    // The touch stays held after leaving the area, so moving back presses the button again.
    if (t->phase == TouchPhase::Moved) setState(over ? State::Down : State::Up);
}

}  // namespace rt
