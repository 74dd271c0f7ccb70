// The popups' option button: 580 wide in a registered style ("beige" by default), with a label
// of at most 340 and an optional icon 60 high to its left.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Texture.h"
#include "tesselgrove/view/ui/VButton.h"

namespace tesselgrove {

class VPopupButton : public VButton {
public:
    // The style names the texture set "popup_button_<style>" and, without a colour, the label
    // colour BUTTON_FONT_COLOR[style] (black when the style has none).
    explicit VPopupButton(const std::string& text, std::shared_ptr<rt::Texture> icon = nullptr,
                          std::optional<rt::HAlign> align = std::nullopt,
                          std::optional<std::uint32_t> color = std::nullopt, const std::string& style = "beige");

    // Scales the icon uniformly to the height and centres it vertically; the label stays.
    void setImageMaxHeight(double value);
};

}  // namespace tesselgrove
