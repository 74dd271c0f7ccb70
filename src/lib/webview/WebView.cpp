/*
 * Draws a modal window on the overlay stage, hands its address to an opener and closes again. open
 * builds the children, puts the view on the stage, lays it out and listens for resizes, which run
 * layout again to recompute the frame and redraw the shapes. The close button and a next-turn
 * callback both end in close, which shown_ limits to one run per opening. The view must be owned
 * by a shared pointer before open is called.
 */
#include "lib/webview/WebView.h"

#include <cmath>

#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/extensions/SystemBrowser.h"
#include "runtime/overlay/OverlayStage.h"

namespace lib {
namespace {

const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.webview::WebView");
    return log;
}

bool systemBrowser(const std::string& url, std::string* why) {
    static rt::SystemBrowser browser;
    return browser.open(url, why) > 0;
}

}  // namespace

WebView::WebView(std::shared_ptr<rt::OverlayStage> stage, Opener opener)
    : applicationStage(std::move(stage)), opener_(opener ? std::move(opener) : Opener(systemBrowser)),
      backdrop_(std::make_shared<rt::OverlayObject>()), frameShape_(std::make_shared<rt::OverlayObject>()) {
    double fontSize = 18;
    const int dpi = static_cast<int>(rt::OverlayStage::screen.dpi);
    if (autoDPI && dpi > 300) {
        // Sizes are scaled once, here, and fractions are dropped: at 450 dpi the factor is 1.5, so
        // a header of 60 becomes 90 and a thickness of 7 becomes 10.
        const double factor = dpi / 300.0;
        headerSize = static_cast<unsigned>(headerSize * factor);
        closeSize = static_cast<unsigned>(closeSize * factor);
        closeThickness = static_cast<unsigned>(closeThickness * factor);
        padding = static_cast<unsigned>(padding * factor);
        fontSize = std::floor(fontSize * factor);
    }
    titleFormat.font = "Arial";
    titleFormat.size = static_cast<int>(fontSize);
    titleFormat.color = 0x444444;
    titleFormat.bold = true;
    for (const char* type : {"mouseDown", "mouseUp", "touchBegin", "touchEnd"})
        addEventListener(type, [](rt::OverlayEvent& e) { e.stopPropagation(); });
}

WebView::~WebView() {
    // The resize slot captures a bare this, so it must not outlive the view.
    if (applicationStage && resizeSlot_) applicationStage->resized.remove(resizeSlot_);
}

void WebView::open(const std::string& address) {
    url = address;
    // Without a stage only the address is stored: the opener is not called and nothing is
    // signalled.
    if (!applicationStage) return;
    addChild(backdrop_);
    addChild(frameShape_);
    title = std::make_shared<rt::OverlayTextField>();
    title->selectable = false;
    title->setDefaultFormat(titleFormat);
    title->setText(url);
    addChild(title);
    closeButton = std::make_shared<rt::OverlayObject>();
    closeButton->useHandCursor = true;
    auto& g = closeButton->graphics;
    // The cross is inset by twice its thickness: with size 60 and thickness 7 the strokes run
    // between 14 and 46.
    const double m = 2.0 * closeThickness, s = closeSize;
    g.beginFill(closeBgColor);
    g.drawRoundRect(0, 0, s, s, closeThickness);
    g.beginFill(closeColor);
    g.drawLine(m, m, s - m, s - m, closeThickness);
    g.drawLine(s - m, m, m, s - m, closeThickness);
    // A bare this is enough as the view owns the button; a shared pointer here would form a cycle.
    closeButton->addEventListener("click", [this](rt::OverlayEvent& e) {
        e.stopPropagation();
        close();
    });
    addChild(closeButton);
    applicationStage->addChild(shared_from_this());
    shown_ = true;
    layout();
    resizeSlot_ = applicationStage->resized.add([this] { layout(); });

    std::string why;
    // A refusal is only logged; the view still closes on the next turn.
    if (!opener_(url, &why)) logger()->warn("open: refused", url, why);
    // The page shows in the browser's own window, not here.
    std::weak_ptr<OverlayObject> weak = weak_from_this();
    // The weak pointer lets the view go away before the next turn, and a view the user has already
    // closed returns at once from close.
    rt::Loop::current().nextTick([weak] {
        if (auto self = weak.lock()) static_cast<WebView&>(*self).close();
    });
}

void WebView::close() {
    if (!shown_) return;
    // Cleared before anything else, so that a listener calling close again does nothing.
    shown_ = false;
    if (applicationStage && resizeSlot_) applicationStage->resized.remove(resizeSlot_);
    resizeSlot_ = 0;
    // Removal from the parent may drop the last other owner; this keeps the view alive until its
    // signal has been sent.
    auto keep = shared_from_this();
    removeFromParent();
    signalClosed.dispatch();
}

void WebView::layout() {
    if (!applicationStage) return;
    const double W = applicationStage->stageWidth(), H = applicationStage->stageHeight(), P = padding;
    x = y = 0;
    applicationStage->addChild(shared_from_this());
    if (autoSize) {
        // On a stage of 1000 x 800 with padding 10 and header 60, the viewport is 920 x 650 and
        // the frame 940 x 730, placed at 30, 35.
        viewportWidth = W - 8 * P;
        viewportHeight = H - 9 * P - headerSize;
    }
    frame.width = std::trunc(viewportWidth + 2 * P);
    frame.height = std::trunc(viewportHeight + 2 * P + headerSize);
    frame.x = std::floor((W - frame.width) / 2);
    frame.y = std::floor((H - frame.height) / 2);
    backdrop_->graphics.clear();
    backdrop_->graphics.beginFill(0, 0.7);
    backdrop_->graphics.drawRect(0, 0, W, H);
    // A border of 6 around a white frame 3 larger on every side.
    frameShape_->graphics.clear();
    frameShape_->graphics.beginFill(0x222222);
    frameShape_->graphics.drawRoundRect(frame.x - 6, frame.y - 6, frame.width + 12, frame.height + 12, P + 6);
    frameShape_->graphics.beginFill(0xFFFFFF);
    frameShape_->graphics.drawRoundRect(frame.x, frame.y, frame.width, frame.height, P);
    if (title) {
        title->x = frame.x + P;
        // The width ends the title two paddings before the close button.
        title->width = frame.width - 4 * P - closeSize;
        title->height = title->textHeight() + 4;
        title->y = std::floor(frame.y + P + (headerSize - title->textHeight()) / 2);
    }
    if (closeButton) {
        closeButton->x = frame.x + frame.width - closeSize - P;
        closeButton->y = std::floor(frame.y + P + (headerSize - closeSize) / 2.0);
    }
}

}  // namespace lib
