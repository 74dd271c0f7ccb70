/*
 * Renders a text to a texture once and hands out the same image for later requests with equal text
 * and style. render() looks the key up, and on a miss calls draw(), stores the result and lets
 * evict() trim the least recently used entries. entries_, ages_ and bytes_ describe the same set
 * of images and must change together. The open fonts are separate from this and shared by all
 * caches.
 */
#include "runtime/text/DeviceTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"
#include "runtime/text/DeviceFonts.h"

namespace rt {

namespace {

// Four bytes per pixel: 100 by 20 counts as 8000. An empty text counts as 0, so only the entry
// limit bounds those.
std::size_t bytesOf(const DeviceTextImage& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

}  // namespace

// The font renderer and its open fonts by file and pixel size, shared by every cache and closed
// at exit.
struct DeviceTextCache::Fonts {
    std::string error;  // why the renderer could not start
    std::map<std::pair<std::string, int>, TTF_Font*> open;

    static Fonts& get() {
        static Fonts fonts;
        return fonts;
    }
    Fonts() {
        if (TTF_Init() != 0) error = std::string("font renderer unavailable: ") + TTF_GetError();
    }
    ~Fonts() {
        // Fonts have to be closed while the library is still running.
        closeAll();
        if (error.empty()) TTF_Quit();
    }
    void closeAll() {
        for (auto& [key, font] : open) TTF_CloseFont(font);
        open.clear();
    }
    TTF_Font* font(const std::string& file, int size, std::string& why) {
        // A failed start is permanent: each later request gets the same reason.
        if (!error.empty()) {
            why = error;
            return nullptr;
        }
        auto key = std::make_pair(file, size);
        if (auto it = open.find(key); it != open.end()) return it->second;
        // Before a 65th font is opened all the others are closed, so a returned pointer holds only
        // until a later call of font() and must not be kept.
        if (open.size() >= 64) closeAll();
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (!f) {
            why = "cannot open font " + file + ": " + TTF_GetError();
            return nullptr;
        }
        open[key] = f;
        return f;
    }
};

// At least one entry, as evict() never removes the last one.
DeviceTextCache::DeviceTextCache(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(std::max<std::size_t>(1, maxEntries)), maxBytes_(maxBytes) {}

DeviceTextCache::~DeviceTextCache() = default;

DeviceTextCache& DeviceTextCache::shared() {
    static DeviceTextCache cache;
    return cache;
}

// Images already handed out live on with their holders, and the counts of renders and hits go on.
void DeviceTextCache::clear() {
    entries_.clear();
    ages_.clear();
    bytes_ = 0;
}

DeviceTextResult DeviceTextCache::render(const std::string& text, const DeviceTextStyle& style) {
    Key key = std::tuple_cat(std::make_tuple(text), style.key());
    if (auto it = entries_.find(key); it != entries_.end()) {
        ++hits_;
        // Moves the node to the front without invalidating iterators, so the entry's `age` stays
        // right.
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return {it->second.image, ""};
    }
    DeviceTextResult r = draw(text, style);
    // Failures are not stored; the next request tries again.
    if (!r) return r;
    ++renders_;
    // The list takes its copy of the key before the map moves it away.
    ages_.push_front(key);
    bytes_ += bytesOf(*r.image);
    entries_.emplace(std::move(key), Entry{r.image, ages_.begin()});
    evict();
    return r;
}

void DeviceTextCache::evict() {
    // The newest entry stays even when it alone is over the budget: its caller holds it anyway.
    while (entries_.size() > 1 && (entries_.size() > maxEntries_ || bytes_ > maxBytes_)) {
        // The size is subtracted while the entry exists, and the list node goes last because it
        // supplies the key.
        auto it = entries_.find(ages_.back());
        bytes_ -= bytesOf(*it->second.image);
        entries_.erase(it);
        ages_.pop_back();
    }
}

DeviceTextResult DeviceTextCache::draw(const std::string& text, const DeviceTextStyle& style) {
    // Written as a negation so that a NaN size, like one below 1, gives the empty image.
    if (text.empty() || !(style.size >= 1)) return {std::make_shared<const DeviceTextImage>(), ""};
    auto match = DeviceFonts::resolve(style.font, style.bold, style.italic);
    if (!match) return {nullptr, "no font for \"" + style.font + "\" and no fallback font installed"};
    std::string error;
    // 12.5 becomes 13. The cache key keeps the unrounded size, so 12.2 and 12.4 are two entries
    // although both draw at 12.
    const int size = static_cast<int>(std::lround(std::min(style.size, 2048.0)));
    TTF_Font* font = Fonts::get().font(match->file, size, error);
    if (!font) return {nullptr, error};
    int flags = style.underline ? TTF_STYLE_UNDERLINE : 0;
    // Only a style the face itself lacks is added, or a bold face would be thickened again.
    if (!match->faceBold) flags |= TTF_STYLE_BOLD;
    if (!match->faceItalic) flags |= TTF_STYLE_ITALIC;
    // The open font is shared and remembers its settings, so style and alignment are set before
    // each rendering.
    TTF_SetFontStyle(font, flags);
    TTF_SetFontWrappedAlign(font, style.hAlign == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : style.hAlign == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color color{static_cast<Uint8>(style.color >> 16), static_cast<Uint8>(style.color >> 8),
                          static_cast<Uint8>(style.color), 255};
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(std::max(0, style.wrapWidth)));
    if (!drawn) return {nullptr, std::string("cannot render text: ") + TTF_GetError()};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return {nullptr, std::string("cannot convert text pixels: ") + SDL_GetError()};
    Bitmap pixels(rgba->w, rgba->h);
    // Row by row, since a surface's rows may be padded: `pitch` can exceed width times 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    TextureResult texture = Texture::fromBitmap(std::move(pixels));
    if (!texture) return {nullptr, texture.error};
    auto image = std::make_shared<DeviceTextImage>();
    image->width = static_cast<int>(texture.texture->nativeWidth());
    image->height = static_cast<int>(texture.texture->nativeHeight());
    image->texture = std::move(texture.texture);
    return {image, ""};
}

}  // namespace rt
