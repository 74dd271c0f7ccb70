/*
 * Scales design sizes to the screen and ties a panel to one stage at a time through the stored
 * stage and resize slot. A shared_ptr must already own the panel when addTo runs, because addTo
 * hands out shared_from_this.
 */
#include "lib/display/UIContainer.h"

#include <algorithm>
#include <cmath>

#include "lib/utils/FontUtils.h"
#include "runtime/overlay/OverlayStage.h"

namespace lib {

const std::vector<std::string> UIContainer::FONTS = {"Roboto", "SF Pro", "Noto Sans", "OnePlus Slate", "Slate", "Arial"};

const std::string& UIContainer::FONT() {
    static const std::string font = [] {
        return FontUtils::getFirstSupported(FONTS).value_or("Arial");
    }();
    return font;
}

double UIContainer::ratio() {
    const auto& screen = rt::OverlayStage::screen;
    if (screen.playerType != rt::PlayerType::Desktop) return 1;
    // At 144 DPI on a 1920 x 1080 screen this is min(1.5, 1.92) = 1.5, so u(50) gives 75.
    return std::min(screen.dpi / 96, std::max(screen.resolutionX, screen.resolutionY) / 1000.0);
}

// Negative sizes become 0, since a negative double has no defined conversion to unsigned.
unsigned UIContainer::u(double value) { return static_cast<unsigned>(std::max(0.0, std::round(value * ratio()))); }
double UIContainer::n(double value) { return value * ratio(); }

void UIContainer::addTo(const std::shared_ptr<rt::OverlayObject>& parent) {
    if (!parent) return;
    parent->addChild(shared_from_this());
    if (stage_ && resizeSlot_) stage_->resized.remove(resizeSlot_);
    stage_ = stage();
    resizeSlot_ = 0;
    if (stage_) {
        std::weak_ptr<OverlayObject> weak = weak_from_this();
        resizeSlot_ = stage_->resized.add([weak] {
            if (auto self = weak.lock()) static_cast<UIContainer&>(*self).reposition();
        });
    }
}

void UIContainer::dispose() {
    // This has to come before removeFromParent, while stage() can still match the stored stage.
    if (stage_ && resizeSlot_ && stage() == stage_) stage_->resized.remove(resizeSlot_);
    stage_ = nullptr, resizeSlot_ = 0;
    removeFromParent();
}

}  // namespace lib
