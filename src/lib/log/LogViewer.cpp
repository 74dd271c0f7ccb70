/*
 * Shows the shared log trace in a text field that a repeating timer refreshes. Each tick rebuilds
 * the whole text and, while tail is true, scrolls to its end. A click in the text clears tail, and
 * the toggle button flips it. The timer and the click listeners capture this, so dispose removes
 * them all.
 */
#include "lib/log/LogViewer.h"

#include <SDL.h>

#include "lib/log/Log.h"
#include "runtime/overlay/OverlayStage.h"

namespace lib {

LogViewer::LogViewer(unsigned interval)
    : copy(std::make_shared<rt::OverlayObject>()), toggle(std::make_shared<rt::OverlayObject>()),
      text(std::make_shared<rt::OverlayTextField>()), padding(u(10)), paddingBottom(u(30)) {
    title = "Log";
    format.font = "Arial";
    format.size = 13;
    format.color = 0xFFFFFF;
    format.bold = true;
    text->multiline = text->wordWrap = true;
    text->setDefaultFormat(format);
    addChild(copy);
    addChild(toggle);
    addChild(text);
    copy->useHandCursor = toggle->useHandCursor = true;
    copyClick_ = copy->addEventListener("click", [this](rt::OverlayEvent& e) { onCopy(e); });
    toggleClick_ = toggle->addEventListener("click", [this](rt::OverlayEvent& e) { onToggle(e); });
    textClick_ = text->addEventListener("click", [this](rt::OverlayEvent& e) { onClick(e); });
    // The timer id belongs to this loop, so the loop is kept and the timer is cleared there even
    // if another loop is current by then.
    loop_ = &rt::Loop::current();
    timer_ = loop_->setInterval(interval, [this] { onTimer(); });
}

LogViewer::~LogViewer() {
    // Covers a viewer destroyed without dispose; after dispose timer_ is 0 and nothing is cleared
    // twice.
    if (timer_ && loop_) loop_->clearTimer(timer_);
}

std::string LogViewer::logText() {
    const auto& error = Log::errorMessage();
    return (error ? *error : std::string("null")) + "\n----------------------------\n" + Log::traces();
}

void LogViewer::onTimer() {
    text->setText(logText());
    // Runs after setText, because the furthest scroll position depends on the new text.
    if (tail) text->setScrollV(text->maxScrollV());
    // A detached viewer skips this. shared_from_this needs the viewer to be held by a shared_ptr.
    if (OverlayObject* p = parent()) p->addChild(shared_from_this());
}

void LogViewer::reposition() {
    FullScreenView::reposition();
    rt::OverlayStage* s = stage();
    if (!s) return;
    const rt::Rectangle closeBox = close->graphics.bounds();
    // Buttons are laid out leftwards from the close button: with its x at 500, a padding of 10 and
    // a width of 40, toggle starts at 450 and copy at 400.
    const double toggleX = closeBox.x - headerPadding - closeWidth;
    const double copyX = toggleX - headerPadding - closeWidth;
    toggle->graphics.clear();
    toggle->graphics.beginFill(0x00FF00);
    toggle->graphics.drawRoundRect(toggleX, closeBox.y, closeWidth, closeHeight, closeRadius);
    copy->graphics.clear();
    copy->graphics.beginFill(0x0000FF);
    copy->graphics.drawRoundRect(copyX, closeBox.y, closeWidth, closeHeight, closeRadius);
    text->x = padding;
    text->y = headerHeight + padding;
    text->width = s->stageWidth() - 2 * padding;
    text->height = s->stageHeight() - text->y - paddingBottom;
    if (tail) text->setScrollV(text->maxScrollV());
}

void LogViewer::onClick(rt::OverlayEvent&) { tail = false; }

void LogViewer::onToggle(rt::OverlayEvent&) {
    tail = !tail;
    // Switching following off jumps to the first line, whereas a click in the text leaves the
    // scroll position alone.
    text->setScrollV(tail ? text->maxScrollV() : 1);
}

void LogViewer::onCopy(rt::OverlayEvent&) {
    // Clipboard failures are ignored.
    SDL_SetClipboardText("");
    SDL_SetClipboardText(logText().c_str());
}

void LogViewer::dispose() {
    if (timer_ && loop_) loop_->clearTimer(timer_);
    timer_ = 0;
    copy->removeEventListener("click", copyClick_);
    toggle->removeEventListener("click", toggleClick_);
    text->removeEventListener("click", textClick_);
    FullScreenView::dispose();
}

}  // namespace lib
