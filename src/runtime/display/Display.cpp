/*
 * Runs one stage on the current loop. A frame steps the tree, clock and tweens while started_ is
 * set, and draws while rendering_ is set. Input comes from the SDL loop's event signal, is scaled
 * to renderer pixels and offered to the overlay, then mapped back through the viewport into stage
 * points for the touch processor. Finger ids are shared by the whole process; the mouse uses id 0.
 * After dispose(), frames, drawing and input return early.
 */
#include "runtime/display/Display.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/display/Painter.h"
#include "runtime/display/WindowRenderer.h"
#include "runtime/tween/TweenManager.h"

namespace rt {

bool Display::handleLostContext = false;
bool Display::multiTouchEnabled = true;

namespace {
Display* g_current = nullptr;

// SDL finger ids become touch ids from 1 on: the lowest free one when a finger comes down.
std::vector<std::pair<SDL_FingerID, int>>& fingerIds() {
    static std::vector<std::pair<SDL_FingerID, int>> ids;
    return ids;
}
// Gives -1 for an unknown finger unless `create` is set.
int touchIdOf(SDL_FingerID finger, bool create) {
    auto& ids = fingerIds();
    for (auto& [f, id] : ids)
        if (f == finger) return id;
    if (!create) return -1;
    // With ids 1 and 3 in use, the next finger gets 2.
    int id = 1;
    while (std::any_of(ids.begin(), ids.end(), [&](const auto& e) { return e.second == id; })) ++id;
    ids.emplace_back(finger, id);
    return id;
}
void releaseTouchId(SDL_FingerID finger) {
    std::erase_if(fingerIds(), [&](const auto& e) { return e.first == finger; });
}
}  // namespace

Display::Display(RootFactory makeRoot, std::shared_ptr<Stage> stage, std::unique_ptr<Renderer> renderer)
    : makeRoot_(std::move(makeRoot)), stage_(std::move(stage)), renderer_(std::move(renderer)) {
    // A stage made here has the renderer's pixel size, so one point is one pixel at first.
    if (!stage_) stage_ = std::make_shared<Stage>(renderer_ ? renderer_->pixelWidth() : 0,
                                                  renderer_ ? renderer_->pixelHeight() : 0);
    viewport_ = Rectangle(0, 0, renderer_ ? renderer_->pixelWidth() : stage_->stageWidth(),
                          renderer_ ? renderer_->pixelHeight() : stage_->stageHeight());
    // Called for its side effect: it gives the stage its content scale factor.
    setViewport(viewport_);
    // Mouse and fingers are read separately: SDL must not make one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    loop_ = &Loop::current();
    frameSlot_ = loop_->addFrameListener([this](double seconds) { nextFrame(seconds); });
    // Other loops deliver frames only, so inputSlot_ is left at 0.
    if (auto* sdl = dynamic_cast<SdlLoop*>(loop_))
        inputSlot_ = sdl->sdlEvent.add([this](const void* e) { handleSdlEvent(e); });
    previous_ = g_current;
    g_current = this;
}

Display::~Display() {
    // Both callbacks capture this display and must be gone before its members are.
    loop_->removeFrameListener(frameSlot_);
    if (auto* sdl = dynamic_cast<SdlLoop*>(loop_)) sdl->sdlEvent.remove(inputSlot_);
    if (g_current == this) g_current = previous_;
}

Display* Display::current() { return g_current; }

void Display::start() {
    if (disposed_) return;
    started_ = rendering_ = true;
    // rootPending_ is never cleared, so a second start() before the next turn, or after a factory
    // that gave no root, does not queue the factory again.
    if (root_ || rootPending_) return;
    rootPending_ = true;
    // The turn may come after the display is destroyed. The weak pointer shows that without
    // touching `this`, so it is tested before disposed_.
    std::weak_ptr<bool> alive = alive_;
    loop_->nextTick([this, alive] {
        if (alive.expired() || disposed_) return;
        dispatchEventWith(Event::CONTEXT_CREATED);
        if (makeRoot_) root_ = makeRoot_();
        // Index 0 puts the root beneath children the stage already has.
        if (root_) stage_->addChildAt(root_, 0);
        dispatchEventWith(Event::ROOT_CREATED);
    });
}

void Display::stop(bool suspendRendering) {
    started_ = false;
    if (suspendRendering) rendering_ = false;
}

void Display::dispose() {
    if (disposed_) return;
    stop(true);
    disposed_ = true;
    // The stage object itself is kept, so references from stage() stay valid.
    stage_->dispose();
    clock_.purge();
    renderer_.reset();
    removeEventListeners();
}

void Display::setViewport(const Rectangle& pixels) {
    viewport_ = pixels;
    // A viewport 1920 wide over a stage 960 wide gives 2. Only the width counts, and a stage of
    // width 0 keeps its old factor.
    if (stage_->stageWidth() > 0) stage_->setContentScaleFactor(viewport_.width / stage_->stageWidth());
}

void Display::nextFrame(double passedSeconds) {
    if (disposed_) return;
    if (started_) {
        stage_->advanceTime(passedSeconds);
        clock_.advanceTime(passedSeconds);
        TweenManager::current()->step();
    }
    // Separate from started_: a plain stop() freezes the tree but it is still drawn.
    if (rendering_) render();
}

void Display::render() {
    if (!renderer_ || disposed_) return;
    const double sx = stage_->stageWidth() > 0 ? viewport_.width / stage_->stageWidth() : 1;
    const double sy = stage_->stageHeight() > 0 ? viewport_.height / stage_->stageHeight() : 1;
    renderer_->beginFrame(stage_->color());
    {
        // The block ends the painter before the overlay draws on the same renderer.
        Painter painter(*renderer_, Matrix(sx, 0, 0, sy, viewport_.x, viewport_.y));
        painter.renderObject(*stage_);
    }
    if (overlay_.draw) overlay_.draw(*renderer_);
    renderer_->present();
}

Point Display::toStage(double pixelX, double pixelY) const {
    const double sx = stage_->stageWidth() > 0 ? viewport_.width / stage_->stageWidth() : 1;
    const double sy = stage_->stageHeight() > 0 ? viewport_.height / stage_->stageHeight() : 1;
    // Inverse of the matrix in render(): with the viewport at x 100 and a scale of 2, pixel 300 is
    // stage point 100.
    return Point((pixelX - viewport_.x) / sx, (pixelY - viewport_.y) / sy);
}

void Display::handleSdlEvent(const void* sdlEvent) {
    if (disposed_ || !sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // Null for other renderers, which leaves both scales at 1. A window 800 points wide with 1600
    // pixels gives 2.
    auto* window = dynamic_cast<WindowRenderer*>(renderer_.get());
    // Mouse positions are in window points; the renderer draws in pixels.
    const double px = window && window->windowWidth() > 0 ? double(window->pixelWidth()) / window->windowWidth() : 1;
    const double py = window && window->windowHeight() > 0 ? double(window->pixelHeight()) / window->windowHeight() : 1;
    const SDL_Keymod mods = SDL_GetModState();
    const bool shift = mods & KMOD_SHIFT, ctrl = mods & KMOD_CTRL;
    TouchProcessor& touches = stage_->touchProcessor();
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        // Skips mouse events that SDL made from a touch, or a finger would count twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const TouchPhase phase = (e.motion.state & SDL_BUTTON_LMASK) ? TouchPhase::Moved : TouchPhase::Hover;
        if (overlay_.pointer && overlay_.pointer(false, phase, e.motion.x * px, e.motion.y * py)) break;
        const Point p = toStage(e.motion.x * px, e.motion.y * py);
        touches.update(0, phase, p.x, p.y, shift, ctrl);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const TouchPhase phase = e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended;
        if (overlay_.pointer && overlay_.pointer(false, phase, e.button.x * px, e.button.y * py)) break;
        const Point p = toStage(e.button.x * px, e.button.y * py);
        touches.update(0, phase, p.x, p.y, shift, ctrl);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!multiTouchEnabled || !renderer_) break;
        const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // SDL gives finger positions as fractions of the window: 0.5 of 1080 pixels is 540.
        const double fx = e.tfinger.x * renderer_->pixelWidth(), fy = e.tfinger.y * renderer_->pixelHeight();
        if (overlay_.pointer && overlay_.pointer(true, phase, fx, fy)) {
            // A finger that began on the stage may end on the overlay; its id must still be freed.
            if (phase == TouchPhase::Ended) releaseTouchId(e.tfinger.fingerId);
            break;
        }
        // Only a finger coming down gets an id. One whose start the overlay took has none, so its
        // later moves do not reach the stage.
        const int id = touchIdOf(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const Point p = toStage(fx, fy);
        touches.update(id, phase, p.x, p.y, shift, ctrl);
        // Freed after the update, which still needs the id for the ended phase.
        if (phase == TouchPhase::Ended) releaseTouchId(e.tfinger.fingerId);
        break;
    }
    case SDL_TEXTINPUT:
        if (overlay_.text) overlay_.text(e.text.text);
        break;
    case SDL_KEYDOWN:
        // Backspace does not arrive as text input, so it is read from the key event.
        if (e.key.keysym.sym == SDLK_BACKSPACE && overlay_.backspace) overlay_.backspace();
        break;
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        // The pointer position is asked for in window points, hence the scaling below.
        SDL_GetMouseState(&mx, &my);
        const Point p = toStage(mx * px, my * py);
        stage_->wheel.dispatch(p.x, p.y, e.wheel.preciseY);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) {
            // The size comes from the renderer because the event carries window points. This
            // replaces a viewport set earlier with the full area.
            setViewport(Rectangle(0, 0, renderer_->pixelWidth(), renderer_->pixelHeight()));
            stage_->dispatchResize(renderer_->pixelWidth(), renderer_->pixelHeight());
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The release of a held touch may not arrive once the focus is gone.
            touches.cancelAll();
        }
        break;
    default: break;
    }
}

}  // namespace rt
