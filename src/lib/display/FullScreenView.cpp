/*
 * Builds the panel's parts once in the constructor and shapes them in reposition, which needs the
 * stage's size and so runs from addTo and again on each resize. A click on the close part goes
 * through onClose to dispose, which drops the listener before the base takes the panel off the
 * stage.
 */
#include "lib/display/FullScreenView.h"

#include "runtime/overlay/OverlayStage.h"

namespace lib {

FullScreenView::FullScreenView()
    : overlay(std::make_shared<rt::OverlayObject>()), header(std::make_shared<rt::OverlayObject>()),
      close(std::make_shared<rt::OverlayObject>()), labelTitle(std::make_shared<rt::OverlayTextField>()),
      headerHeight(u(50)), headerPadding(u(10)), closeWidth(u(70)), closeHeight(u(30)), closeRadius(u(10)) {
    formatTitle.font = FONT();
    formatTitle.size = static_cast<int>(u(18));
    formatTitle.bold = true;
    labelTitle->selectable = false;
    labelTitle->mouseEnabled = false;
    labelTitle->setDefaultFormat(formatTitle);
    addChild(overlay);
    addChild(header);
    addChild(close);
    header->addChild(labelTitle);
    close->useHandCursor = true;
    // The listener captures a bare this, so dispose removes it by the id kept here.
    closeListener_ = close->addEventListener("click", [this](rt::OverlayEvent& e) { onClose(e); });
}

void FullScreenView::addTo(const std::shared_ptr<rt::OverlayObject>& parent) {
    UIContainer::addTo(parent);
    reposition();
}

void FullScreenView::reposition() {
    rt::OverlayStage* s = stage();
    if (!s) return;
    const double W = s->stageWidth(), Q = headerPadding;
    overlay->graphics.clear();
    overlay->graphics.beginFill(overlayColor, overlayAlpha);
    overlay->graphics.drawRect(0, 0, W, s->stageHeight());
    header->graphics.clear();
    header->graphics.beginFill(headerColor, headerAlpha);
    header->graphics.drawRect(0, 0, W, headerHeight);
    close->graphics.clear();
    close->graphics.beginFill(closeColor);
    close->graphics.drawRoundRect(W - Q - closeWidth, Q, closeWidth, closeHeight, closeRadius);
    labelTitle->setDefaultFormat(formatTitle);
    // Three paddings are taken off: left of the title, between title and button, and right of the
    // button. With W 1000, Q 10 and closeWidth 70 the title spans 10 to 910 and the button 920 to
    // 990.
    labelTitle->width = W - 3 * Q - closeWidth;
    labelTitle->height = headerHeight - Q;
    labelTitle->x = Q, labelTitle->y = Q;
    labelTitle->setText(title);
}

void FullScreenView::onClose(rt::OverlayEvent&) { dispose(); }

void FullScreenView::dispose() {
    close->removeEventListener("click", closeListener_);
    closeListener_ = 0;
    UIContainer::dispose();
}

}  // namespace lib
