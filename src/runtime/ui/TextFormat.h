// The look of an editor's text.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

struct TextFormat {
    std::string font = "Arial";
    double size = 12;
    std::uint32_t color = 0;
    bool bold = false;
    // Kept for callers: font names resolve to a bitmap, embedded or device font either way.
    bool embedFonts = false;
};

}  // namespace rt
