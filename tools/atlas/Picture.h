// A picture in memory: premultiplied ARGB pixels (cairo's ARGB32 layout), one 32-bit word per pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t alpha(int x, int y) const { return static_cast<std::uint8_t>(at(x, y) >> 24); }
};

}  // namespace atlas
