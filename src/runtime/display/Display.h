// One running display: a stage, its root object, a renderer and an animation clock, stepped by
// the loop's frames. Each frame: "enterFrame" over the tree, the animation clock, the tweens,
// then the drawing and its presentation (input and timers have run before, on the loop).
//
// start() makes the root on a later turn: "contextCreated", then the root is made and put on
// the stage, then "rootCreated" (events of the display itself). On an SDL loop the display
// also reads the window's pointer, finger, wheel and size events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Signal.h"
#include "runtime/display/AnimationClock.h"
#include "runtime/display/EventDispatcher.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchPhase.h"

namespace rt {

class Loop;

class Display : public EventDispatcher {
public:
    using RootFactory = std::function<std::shared_ptr<DisplayObject>()>;

    // Process-wide, set before the first display exists. This build never loses its
    // graphics context, so the setting changes nothing here.
    static bool handleLostContext;
    // Finger events are read only with this on.
    static bool multiTouchEnabled;

    // Runs on the current loop, which must outlive it. The renderer's pixels show the stage's
    // points scaled to fill them (the viewport).
    Display(RootFactory makeRoot, std::shared_ptr<Stage> stage, std::unique_ptr<Renderer> renderer);
    ~Display() override;
    // The display made last that still exists, or none.
    static Display* current();

    void start();
    // Frames stop moving the tree; with suspendRendering nothing is drawn either.
    void stop(bool suspendRendering = false);
    bool isStarted() const { return started_; }
    // Stops, disposes the stage's tree and lets go of the renderer.
    void dispose();
    bool isDisposed() const { return disposed_; }

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    // None until "rootCreated".
    const std::shared_ptr<DisplayObject>& root() const { return root_; }
    Renderer* renderer() { return renderer_.get(); }
    AnimationClock& animationClock() { return clock_; }

    // The part of the renderer that shows the stage, in pixels (all of it by default).
    const Rectangle& viewport() const { return viewport_; }
    void setViewport(const Rectangle& pixels);
    bool simulateMultiTouch() const { return stage_->touchProcessor().simulateMultiTouch; }
    void setSimulateMultiTouch(bool on) { stage_->touchProcessor().simulateMultiTouch = on; }
    // Kept for the callers that set them; this runtime draws no statistics and checks always.
    bool showStats = false;
    bool enableErrorChecking = false;

    // One frame step (what the loop's frame runs).
    void nextFrame(double passedSeconds);
    // Draws the stage and presents it.
    void render();

    // One SDL_Event (as the SDL loop hands it over).
    void handleSdlEvent(const void* sdlEvent);

    // A layer drawn over the stage's tree, in pixels, that sees pointer events first: one for
    // which `pointer` (touch or mouse, phase, pixel position) returns true does not reach the
    // stage. It also gets typed text and backspaces. An empty overlay removes it.
    struct Overlay {
        std::function<void(Renderer&)> draw;
        std::function<bool(bool touch, TouchPhase phase, double x, double y)> pointer;
        std::function<void(const std::string& utf8)> text;
        std::function<void()> backspace;
    };
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

private:
    RootFactory makeRoot_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<DisplayObject> root_;
    AnimationClock clock_;
    Rectangle viewport_;
    Overlay overlay_;
    bool started_ = false, rendering_ = false, disposed_ = false, rootPending_ = false;
    SlotId frameSlot_ = 0, inputSlot_ = 0;
    Loop* loop_ = nullptr;
    Display* previous_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Point toStage(double pixelX, double pixelY) const;
};

}  // namespace rt
