// Textures and trees for the display tests.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"

namespace displaytest {

// A texture of one colour (0xAARRGGBB).
inline std::shared_ptr<rt::Texture> solid(int w, int h, std::uint32_t argb, double scale = 1) {
    rt::Bitmap b(w, h);
    b.fill(argb);
    return rt::Texture::fromBitmap(std::move(b), scale).texture;
}

// Four coloured quarters (red top-left, green top-right, blue bottom-left, yellow bottom-right)
// with a white dot in the top-left corner, so turns and mirrors show.
inline rt::Bitmap quartersBitmap(int w, int h) {
    rt::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            std::uint32_t c = !bottom ? (right ? 0xFF2E9E44 : 0xFFD93025) : (right ? 0xFFF2C94C : 0xFF2F80ED);
            if (x < (w + 3) / 4 && y < (h + 3) / 4) c = 0xFFFFFFFF;
            b.setPixel(x, y, c);
        }
    return b;
}

inline std::shared_ptr<rt::Texture> quarters(int w, int h) {
    return rt::Texture::fromBitmap(quartersBitmap(w, h)).texture;
}

}  // namespace displaytest
