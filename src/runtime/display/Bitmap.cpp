/*
 * Holds pixels as packed RGBA bytes and converts them to and from PNG through SDL_image. Decoding
 * checks the signature, loads a surface, converts it to RGBA32 and copies it row by row. Encoding
 * wraps the pixels in a surface without copying and saves it through a custom SDL stream that
 * grows a byte vector.
 */
#include "runtime/display/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>

namespace rt {

// Negative sides count as 0, so the byte count cannot wrap to a huge allocation.
Bitmap::Bitmap(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(rgba)) {
    // A 2x3 bitmap needs exactly 24 bytes; with a side of 0 only an empty vector passes.
    if (pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4)
        throw std::invalid_argument("Bitmap: " + std::to_string(pixels_.size()) + " bytes for " +
                                    std::to_string(width) + "x" + std::to_string(height) + " pixels");
}

std::uint32_t Bitmap::pixel(int x, int y) const {
    // In a bitmap 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // Bytes 10 20 30 FF (hex) read as 0xFF102030.
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

void Bitmap::setPixel(int x, int y, std::uint32_t argb) {
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = (argb >> 16) & 0xFF, p[1] = (argb >> 8) & 0xFF, p[2] = argb & 0xFF, p[3] = argb >> 24;
}

void Bitmap::fill(std::uint32_t argb) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, argb);
}

std::optional<Bitmap> Bitmap::decodePng(const Bytes& png, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Bitmap> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test comes first so that memcmp never reads past a short input.
    if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) return fail("not a PNG file");
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    // The loader leaves the stream open, so it is closed here whether or not loading worked.
    SDL_RWclose(rw);
    if (!loaded) return fail(std::string("PNG does not decode: ") + IMG_GetError());
    // RGBA32 means the byte order R, G, B, A on any endianness, which is the layout of pixels_.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(SDL_GetError());
    Bitmap out(rgba->w, rgba->h);
    // A surface row may be padded (pitch above w * 4), so one copy of the whole block would shift
    // the rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

namespace {
// An SDL stream that writes into a byte vector.
struct VectorStream {
    Bytes* out;
    std::size_t pos = 0;
};
Sint64 streamSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->out->size()); }
Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->pos)
                                                                          : static_cast<Sint64>(s->out->size());
    // With 10 bytes written, -4 from the end gives 6; -11 would fall before the start and is
    // refused.
    if (base + offset < 0) return -1;
    s->pos = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(s->pos);
}
size_t streamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t streamWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    const std::size_t n = size * num;
    // Grows only when the write passes the end, so going back to overwrite earlier bytes keeps the
    // size.
    if (s->out->size() < s->pos + n) s->out->resize(s->pos + n);
    std::memcpy(s->out->data() + s->pos, ptr, n);
    s->pos += n;
    return num;
}
int streamClose(SDL_RWops* rw) {
    // Frees just the stream object; the byte vector belongs to encodePng().
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

Bytes Bitmap::encodePng() const {
    if (width_ <= 0 || height_ <= 0) return {};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                                                        32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    Bytes out;
    VectorStream stream{&out};
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = false;
    if (rw) {
        rw->size = streamSize;
        rw->seek = streamSeek;
        rw->read = streamRead;
        rw->write = streamWrite;
        rw->close = streamClose;
        rw->hidden.unknown.data1 = &stream;
        // The 1 lets SDL_image close the stream, which frees rw through streamClose.
        ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    }
    SDL_FreeSurface(s);
    // A failed save may have written some bytes already.
    if (!ok) out.clear();
    return out;
}

}  // namespace rt
