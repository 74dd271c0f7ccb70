// Pixels in memory: rows of RGBA bytes (straight alpha), top row first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Bitmap {
public:
    Bitmap() = default;
    // Transparent black pixels.
    Bitmap(int width, int height);
    // Takes rows of RGBA bytes; throws std::invalid_argument when the size does not match.
    Bitmap(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    // 0xAARRGGBB; (x, y) must lie inside.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);
    void fill(std::uint32_t argb);

    // The pixels of PNG bytes; nullopt with the reason in `error` when they do not decode.
    static std::optional<Bitmap> decodePng(const Bytes& png, std::string* error = nullptr);
    // Empty when encoding fails.
    Bytes encodePng() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace rt
