/*
 * Shows a text on a rounded strip that drops in and leaves after a delay or on a click. show lays
 * the banner out, starts the animation and returns a promise; the timer or the click calls hide,
 * whose tween end disposes the banner and resolves that promise. The banner has to be held by a
 * std::shared_ptr, because show and hide call shared_from_this.
 */
#include "lib/display/Banner.h"

#include <algorithm>
#include <cmath>

#include "runtime/overlay/OverlayStage.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"

namespace lib {

Banner::Banner() : label(std::make_shared<rt::OverlayTextField>()) {
    formatText.font = FONT();
    formatText.size = static_cast<int>(u(16));
    formatText.color = 0xFFFFFF;
    formatText.bold = true;
    formatText.align = rt::OverlayTextFormat::Align::Center;
    label->selectable = false;
    label->mouseEnabled = false;
    label->multiline = label->wordWrap = true;
    addChild(label);
}

Banner::~Banner() {
    if (timer_) timer_->kill();
}

void Banner::redraw() {
    label->setDefaultFormat(formatText);
    label->width = u(maxWidth);
    // Measured after the width is set, since wrapping depends on it.
    const double textWidth = label->textWidth(), textHeight = label->textHeight();
    label->height = textHeight + 4;
    // If u leaves lengths unchanged, text 100 wide with maxWidth 400 and paddingH 20 gives a strip
    // of 140. The label then goes to x = 20 - 150 = -130, which puts its centred text at 20.
    const double w = std::min<double>(u(maxWidth), textWidth) + 2 * u(paddingH);
    const double h = textHeight + 2 * u(paddingV);
    graphics.clear();
    graphics.beginFill(backgroundColor, backgroundAlpha);
    graphics.drawRoundRect(0, 0, w, h, h);
    // The label's text is centred in maxWidth; this puts its first letter at paddingH.
    label->x = u(paddingH) - (u(maxWidth) - textWidth) / 2;
    label->y = u(paddingV);
    reposition();
}

void Banner::reposition() {
    rt::OverlayStage* s = stage();
    if (!s) return;
    // The size comes from the drawn strip, so redraw has to draw before this runs. Any position
    // other than "top" or "middle" means the bottom.
    const rt::Rectangle box = graphics.bounds();
    x = std::floor((s->stageWidth() - box.width) / 2);
    if (position == "top")
        y = u(margin);
    else if (position == "middle")
        y = std::floor((s->stageHeight() - box.height) / 2);
    else
        y = s->stageHeight() - box.height - u(margin);
}

Promise Banner::show(const std::string& text, double seconds, bool) {
    label->setHtmlText(text);
    redraw();
    std::shared_ptr<rt::OverlayObject> self = shared_from_this();
    // Read after redraw, which has just put the banner at its final y.
    const double place = y;
    rt::Tween::to(self, 0.3,
                  rt::TweenVars()
                      .fromTo(rt::fieldProperty("y", self, &rt::OverlayObject::y), place - u(animationHeight), place)
                      .fromTo(rt::fieldProperty("alpha", self, &rt::OverlayObject::alpha), 0, 1)
                      .ease(rt::Ease::backOut));
    // A show while an earlier promise is pending joins that promise.
    if (!deferred) deferred.emplace();
    std::weak_ptr<Banner> weak = std::static_pointer_cast<Banner>(self);
    // Negative seconds mean that the banner waits for a click; 0 or more starts the timer.
    if (seconds < 0) {
        useHandCursor = true;
        clickListener_ = addEventListener("click", [weak](rt::OverlayEvent&) {
            auto banner = weak.lock();
            if (!banner) return;
            banner->removeEventListener("click", banner->clickListener_);
            banner->clickListener_ = 0;
            banner->hide();
        });
    } else {
        useHandCursor = false;
        timer_ = rt::Tween::delayedCall(seconds, [weak] {
            if (auto banner = weak.lock()) banner->hide();
        });
    }
    return deferred->promise();
}

void Banner::hide() {
    // A click and the timer may both ask to hide; only the first request starts the tween.
    if (hiding_) return;
    hiding_ = true;
    std::shared_ptr<rt::OverlayObject> self = shared_from_this();
    std::weak_ptr<Banner> weak = std::static_pointer_cast<Banner>(self);
    rt::Tween::to(self, 0.3,
                  rt::TweenVars()
                      .prop(rt::fieldProperty("y", self, &rt::OverlayObject::y), y - u(animationHeight))
                      .prop(rt::fieldProperty("alpha", self, &rt::OverlayObject::alpha), 0)
                      .ease(rt::Ease::backIn)
                      .onComplete([weak] {
                          auto banner = weak.lock();
                          if (!banner) return;
                          banner->dispose();
                          // The member is emptied before resolving, so the promise is settled once
                          // and code run by it finds no deferred left.
                          if (auto d = std::exchange(banner->deferred, std::nullopt)) d->resolve(true);
                      }));
}

// Ids and timer are reset after use, so a repeated call finds nothing to remove or kill.
void Banner::dispose() {
    if (clickListener_) removeEventListener("click", clickListener_);
    clickListener_ = 0;
    if (timer_) timer_->kill();
    timer_.reset();
    UIContainer::dispose();
}

}  // namespace lib
