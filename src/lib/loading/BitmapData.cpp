/*
 * Turns the bytes of an encoded image into tightly packed RGBA pixels and reads single pixels back
 * out. The bytes pass through SDL in stages: a stream over the caller's memory, a surface in the
 * file's own format, a surface in RGBA order, then the owned pixel array. Each stage is released
 * before the next failure check, since fail throws.
 */
#include "lib/loading/BitmapData.h"

#include <SDL.h>
#include <SDL_image.h>

namespace lib {

namespace {

[[noreturn]] void fail(const std::string& why) {
    throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("invalid image: " + why)));
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::decode(const rt::Bytes& bytes) {
    if (bytes.empty()) fail("no data");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) fail(SDL_GetError());
    // Only the formats the assets use; the type is still checked from the data itself.
    SDL_Surface* surface = nullptr;
    // The type probes put the stream back where it was, so the loader that follows reads from the
    // first byte.
    if (IMG_isPNG(rw))
        surface = IMG_LoadPNG_RW(rw);
    else if (IMG_isJPG(rw))
        surface = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!surface) fail(*SDL_GetError() ? SDL_GetError() : "not a PNG or JPEG image");
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) fail(SDL_GetError());
    const int w = rgba->w, h = rgba->h;
    rt::Bytes pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        // Rows are copied singly because pitch may exceed w * 4: a row 3 pixels wide fills 12
        // bytes, but the next may start later.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<std::ptrdiff_t>(w) * 4,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<BitmapData>(w, h, std::move(pixels));
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    // Outside the image the result is 0, the same as a fully transparent black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::string BitmapData::toString() const {
    return "[BitmapData " + std::to_string(width) + "x" + std::to_string(height) + "]";
}

}  // namespace lib
