// Decoded image pixels held in an rt::Value: what the image loader delivers. Pixels are RGBA,
// 8 bits per channel, row after row without padding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Value.h"

namespace lib {

class BitmapData : public rt::Instance {
public:
    BitmapData(int width, int height, rt::Bytes pixels)
        : width(width), height(height), pixels(std::move(pixels)) {}

    // Decodes a PNG or JPEG image; throws rt::Thrown with an rt::Error for anything else.
    static std::shared_ptr<BitmapData> decode(const rt::Bytes& bytes);

    int width;
    int height;
    rt::Bytes pixels;

    // The pixel at (x, y) as 0xRRGGBBAA.
    std::uint32_t getPixel32(int x, int y) const;
    std::string toString() const override;
};

}  // namespace lib
