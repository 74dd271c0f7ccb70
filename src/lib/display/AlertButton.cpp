/*
 * Builds a button that passes its clicks on to a stored function, while the alert that holds it
 * draws and places it. make sets up the label and one listener, which dispose removes.
 */
#include "lib/display/AlertButton.h"

namespace lib {

std::shared_ptr<AlertButton> AlertButton::make(const std::string& text, Click click, rt::Value settings,
                                               const rt::OverlayTextFormat& format) {
    auto button = std::make_shared<AlertButton>();
    button->click = std::move(click);
    button->settings = std::move(settings);
    button->useHandCursor = true;
    button->label = std::make_shared<rt::OverlayTextField>();
    button->label->selectable = false;
    button->label->mouseEnabled = false;
    // A copy, so a colour from the settings changes this label alone.
    rt::OverlayTextFormat f = format;
    if (button->settings.isObject() && button->settings["color"].isNumber())
        f.color = static_cast<std::uint32_t>(button->settings["color"].asNumber());
    button->label->setDefaultFormat(f);
    button->label->setHtmlText(text);
    button->addChild(button->label);
    // The button owns this listener, so a strong pointer here would keep it alive for good.
    std::weak_ptr<AlertButton> weak = button;
    button->clickListener_ = button->addEventListener("click", [weak](rt::OverlayEvent& e) {
        if (auto self = weak.lock(); self && self->click) self->click(e);
    });
    return button;
}

std::uint32_t AlertButton::backgroundColor() const {
    // 0 stands for no fill of its own, so black cannot be told from unset.
    if (!settings.isObject() || !settings["backgroundColor"].isNumber()) return 0;
    return static_cast<std::uint32_t>(settings["backgroundColor"].asNumber());
}

void AlertButton::dispose() {
    removeEventListener("click", clickListener_);
    clickListener_ = 0;
}

}  // namespace lib
