// One corner of a drawn triangle: position in pixels, colour with alpha, texture coordinates.
// Laid out as the SDL renderer's own vertex, so batches go to it without copying.
#pragma once

#include <cstdint>

namespace rt {

struct Vertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

}  // namespace rt
