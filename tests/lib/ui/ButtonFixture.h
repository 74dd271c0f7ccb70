// A stage on the virtual loop with touches by hand, and pictures for button faces.
#pragma once

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "runtime/Loop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Image.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TouchPhase.h"

namespace uitest {

// A rounded face of one colour with a darker rim (colours 0xAARRGGBB).
inline std::shared_ptr<rt::Texture> face(int w, int h, std::uint32_t fill, std::uint32_t rim) {
    rt::Bitmap b(w, h);
    b.fill(0);
    const int r = 6;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // How far x lies outside the straight middle part: 0 there, rising to r at either
            // edge, so for w = 120 both 0 and 119 give 6. Together with dy it measures the
            // distance from the centre of the corner's arc.
            const int dx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
            const int dy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
            const int d2 = dx * dx + dy * dy;
            // Beyond the arc the pixel keeps the clear background.
            if (d2 > r * r) continue;
            // A rim of 2 pixels: the arc part comes from the distance, the straight sides from the
            // coordinates.
            const bool edge = d2 > (r - 2) * (r - 2) || x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            b.setPixel(x, y, edge ? rim : fill);
        }
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

// A filled disc.
inline std::shared_ptr<rt::Texture> disc(int size, std::uint32_t argb) {
    rt::Bitmap b(size, size);
    b.fill(0);
    // Lies between two pixels for even sizes, such as 4.5 for 10, which keeps the disc symmetric.
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= c * c) b.setPixel(x, y, argb);
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

inline std::shared_ptr<rt::Image> discImage(int size, std::uint32_t argb) {
    return std::make_shared<rt::Image>(disc(size, argb));
}

struct StageFixture : ::testing::Test {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(400, 300);

    // Every call uses the same touch id, so Began, Moved and Ended form one touch.
    void touch(rt::TouchPhase phase, double x, double y) { stage->touchProcessor().update(1, phase, x, y); }
    // Both phases come at the same loop time.
    void tap(double x, double y) {
        touch(rt::TouchPhase::Began, x, y);
        touch(rt::TouchPhase::Ended, x, y);
    }
};

}  // namespace uitest
