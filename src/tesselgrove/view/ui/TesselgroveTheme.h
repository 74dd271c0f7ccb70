// The look of the UI kit's controls under the root view: check boxes with the main atlas's
// check pictures, thin blue scroll bars that stay shown, lists that scroll by touch and by
// their bars, and text inputs in the main font.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/ui/Theme.h"

namespace tesselgrove {

class TesselgroveTheme : public rt::Theme {
public:
    explicit TesselgroveTheme(const std::shared_ptr<rt::DisplayObjectContainer>& root);

    static constexpr std::uint32_t SCROLL_BAR_COLOR = 0x244277;
};

}  // namespace tesselgrove
