// The root of the overlay layer, in the window's pixels. The display draws it after its own
// tree and offers it each pointer event first: an event that a listener stops on its way up
// (stopPropagation) is taken and does not reach the display's stage.
#pragma once

#include <memory>
#include <string>

#include "runtime/Signal.h"
#include "runtime/display/TouchPhase.h"
#include "runtime/overlay/OverlayObject.h"

namespace rt {

class Display;
class OverlayTextField;

// What the runtime says it is, for layouts that scale by the screen only on the desktop.
enum class PlayerType { Desktop, Mobile };

class OverlayStage : public OverlayObject {
public:
    OverlayStage(int width, int height);
    ~OverlayStage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Sets the size and announces it on `resized`.
    void resize(int width, int height);
    Signal<> resized;

    // Screen facts for density scaling, process-wide (attach reads the display's); this build
    // is the desktop runtime.
    struct Screen {
        double dpi = 96;
        int resolutionX = 1000, resolutionY = 1000;
        PlayerType playerType = PlayerType::Desktop;
    };
    static Screen screen;

    // Draws the layer over the display's stage and takes its pointer events first, sized to the
    // display's pixels and resized with its window; detaching (or destroying the overlay stage)
    // gives them back. The display must outlive the attachment.
    void attach(Display& display);
    void detach();

    enum class Pointer { Mouse, Touch };
    // One pointer event at (x, y) in pixels; true when a listener stopped it.
    bool pointer(Pointer kind, TouchPhase phase, double px, double py);
    // Text typed (UTF-8) and the keys an input reads, for the focused input.
    void textInput(const std::string& utf8);
    void backspace();
    // The focused input while it is on this stage.
    OverlayTextField* focus() const;
    void setFocus(OverlayTextField* field);
    // Whether the pointer is over something that shows a hand.
    bool handCursor() const { return handCursor_; }

    void render(Renderer& renderer);
    using OverlayObject::render;

protected:
    bool hitsOwnContent(double, double) const override { return false; }

private:
    int width_, height_;
    Display* display_ = nullptr;
    SlotId resizeSlot_ = 0;
    std::weak_ptr<OverlayObject> focus_;
    std::weak_ptr<OverlayObject> pressed_;
    bool handCursor_ = false;
    bool bubble(OverlayObject* target, const std::string& type, double px, double py);
};

}  // namespace rt
