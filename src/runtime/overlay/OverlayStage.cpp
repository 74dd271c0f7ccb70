/*
 * Connects an overlay tree to a Display: attach installs callbacks for drawing, pointer, text and
 * backspace, and detach takes them away. A pointer event is resolved to the topmost object under
 * it, may move the text focus, and then bubbles from that object up to the root. A press is
 * remembered until its release, and a click follows only when both fall on the same object. Typed
 * text goes to the focused field alone. The callbacks hold a plain pointer to this stage, which is
 * why the destructor detaches.
 */
#include "runtime/overlay/OverlayStage.h"

#include <SDL.h>

#include "runtime/display/Display.h"
#include "runtime/display/MouseCursor.h"
#include "runtime/display/ResizeEvent.h"
#include "runtime/overlay/OverlayTextField.h"

namespace rt {

OverlayStage::Screen OverlayStage::screen;

OverlayStage::OverlayStage(int width, int height) : width_(width), height_(height) {}

OverlayStage::~OverlayStage() { detach(); }

void OverlayStage::resize(int width, int height) {
    // The size is stored before the signal goes out, so listeners already read the new one.
    width_ = width, height_ = height;
    resized.dispatch();
}

void OverlayStage::attach(Display& display) {
    // Leaves the former display first, or its callbacks and resize listener would still point at
    // this stage.
    detach();
    display_ = &display;
    SDL_DisplayMode mode;
    // SDL can answer display queries only once its video part is initialised; until then `screen`
    // keeps the values it has.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        screen.resolutionX = mode.w, screen.resolutionY = mode.h;
    float dpi = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0) screen.dpi = dpi;
    // Takes the current size at once, since the listener below reports only later changes.
    if (display.renderer()) resize(display.renderer()->pixelWidth(), display.renderer()->pixelHeight());
    resizeSlot_ = display.stage().on<ResizeEvent>(Event::RESIZE, [this](ResizeEvent& e) {
        resize(static_cast<int>(e.width()), static_cast<int>(e.height()));
    });
    display.setOverlay({[this](Renderer& r) { render(r); },
                        [this](bool touch, TouchPhase phase, double px, double py) {
                            return pointer(touch ? Pointer::Touch : Pointer::Mouse, phase, px, py);
                        },
                        [this](const std::string& utf8) { textInput(utf8); }, [this] { backspace(); }});
}

void OverlayStage::detach() {
    // Makes a second call harmless, such as the destructor's after an explicit detach. The display
    // must still exist when this runs.
    if (!display_) return;
    display_->setOverlay({});
    display_->stage().removeEventListener(Event::RESIZE, resizeSlot_);
    display_ = nullptr;
}

bool OverlayStage::bubble(OverlayObject* target, const std::string& type, double px, double py) {
    OverlayEvent event;
    event.type = type, event.stageX = px, event.stageY = py, event.target = target;
    // Listeners may take objects off the stage: hold the chain while it runs.
    std::vector<OverlayObject*> chain;
    std::vector<std::shared_ptr<OverlayObject>> held;
    // The path is fixed before the first listener runs, so the former parents still get the event
    // if a listener takes the target off the stage.
    for (OverlayObject* o = target; o; o = o->parent()) chain.push_back(o), held.push_back(o->weak_from_this().lock());
    for (OverlayObject* o : chain) {
        o->dispatch(event);
        if (event.stopped) return true;
    }
    return false;
}

bool OverlayStage::pointer(Pointer kind, TouchPhase phase, double px, double py) {
    OverlayObject* target = hitTest(px, py);
    const bool wasHand = handCursor_;
    handCursor_ = false;
    // A hand set on a parent holds for everything inside it.
    for (OverlayObject* o = target; o; o = o->parent()) handCursor_ = handCursor_ || o->useHandCursor;
    if (phase == TouchPhase::Began) {
        auto* field = dynamic_cast<OverlayTextField*>(target);
        // A press anywhere other than on an editable field, even on no object at all, asks for the
        // focus to be dropped.
        setFocus(field && field->editable() ? field : nullptr);
    }
    if (!target) {
        // A release over nothing ends the press, so it cannot turn into a click later.
        if (phase == TouchPhase::Ended) pressed_.reset();
        if (kind == Pointer::Mouse && wasHand) MouseCursor::set(CursorShape::Arrow);
        return false;
    }
    bool stopped = false;
    if (kind == Pointer::Touch) {
        const char* touchType = phase == TouchPhase::Began ? "touchBegin" : phase == TouchPhase::Ended ? "touchEnd" : "touchMove";
        stopped = bubble(target, touchType, px, py);
    }
    const char* mouseType = phase == TouchPhase::Began ? "mouseDown" : phase == TouchPhase::Ended ? "mouseUp" : "mouseMove";
    auto keep = target->weak_from_this().lock();
    // bubble stands first in the expression, because with `stopped` in front a stopped touch event
    // would keep the mouse event from being sent.
    stopped = bubble(target, mouseType, px, py) || stopped;
    if (phase == TouchPhase::Began) pressed_ = keep;
    if (phase == TouchPhase::Ended) {
        const bool same = keep && pressed_.lock() == keep;
        pressed_.reset();
        // A mouseUp listener may have taken the object off this stage, and then neither link nor
        // click follows.
        if (same && keep->stage() == this) {
            if (auto* field = dynamic_cast<OverlayTextField*>(target)) {
                const std::string href = field->linkAt(px, py);
                if (!href.empty()) {
                    OverlayEvent link;
                    link.type = "link", link.stageX = px, link.stageY = py, link.target = target, link.text = href;
                    // The link event goes to the field alone and does not bubble, unlike the click
                    // after it.
                    field->dispatch(link);
                }
            }
            bubble(target, "click", px, py);
        }
    }
    // The layer shapes the pointer where it takes the event or shows a hand; elsewhere the
    // display's own buttons do, once the hand is gone.
    if (kind == Pointer::Mouse && (stopped || handCursor_ || wasHand))
        MouseCursor::set(handCursor_ ? CursorShape::Hand : CursorShape::Arrow);
    return stopped;
}

OverlayTextField* OverlayStage::focus() const {
    auto field = focus_.lock();
    // A field that has left this stage does not count as focused, although focus_ still refers to
    // it. The cast relies on setFocus storing nothing but text fields.
    return field && field->stage() == this ? static_cast<OverlayTextField*>(field.get()) : nullptr;
}

void OverlayStage::setFocus(OverlayTextField* field) {
    // Pressing the field that already has the focus must not run focusIn again.
    if (focus() == field) return;
    if (field) {
        focus_ = field->weak_from_this();
        field->focusIn();
    } else {
        focus_.reset();
    }
}

void OverlayStage::textInput(const std::string& utf8) {
    // Without a focused field the text is dropped.
    if (OverlayTextField* field = focus()) field->typeText(utf8);
}

void OverlayStage::backspace() {
    if (OverlayTextField* field = focus()) field->deleteBack();
}

// Starts the walk at the origin with full alpha; the stage's own x, y and alpha still apply on
// top.
void OverlayStage::render(Renderer& renderer) { OverlayObject::render(renderer, 0, 0, 1); }

}  // namespace rt
