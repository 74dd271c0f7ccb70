// Texts in device or embedded fonts rendered once to a texture through SDL2_ttf, kept in a bounded
// cache keyed by everything that changes the pixels, so a text drawn again costs a lookup and a
// text that changes costs one render per change.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "runtime/text/TextLayout.h"

namespace rt {

struct DeviceTextStyle {
    std::string font = "Arial";
    double size = 12;
    std::uint32_t color = 0;  // 0xRRGGBB
    bool bold = false, italic = false, underline = false;
    HAlign hAlign = HAlign::Left;
    // Lines wrap at this many pixels; 0: no wrapping.
    int wrapWidth = 0;

    auto key() const { return std::tie(font, size, color, bold, italic, underline, hAlign, wrapWidth); }
};

class Texture;

// A rendered text in pixels; an empty text is 0 by 0 and has no texture.
struct DeviceTextImage {
    int width = 0, height = 0;
    std::shared_ptr<Texture> texture;
};

// An image, or the reason why none could be rendered.
struct DeviceTextResult {
    std::shared_ptr<const DeviceTextImage> image;
    std::string error;
    explicit operator bool() const { return image != nullptr; }
};

class DeviceTextCache {
public:
    explicit DeviceTextCache(std::size_t maxEntries = 256, std::size_t maxBytes = 32u << 20);
    ~DeviceTextCache();
    DeviceTextCache(const DeviceTextCache&) = delete;
    DeviceTextCache& operator=(const DeviceTextCache&) = delete;

    // The one cache the text fields share.
    static DeviceTextCache& shared();

    DeviceTextResult render(const std::string& text, const DeviceTextStyle& style);

    std::size_t renders() const { return renders_; }
    std::size_t hits() const { return hits_; }
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    void clear();

private:
    using Key = std::tuple<std::string, std::string, double, std::uint32_t, bool, bool, bool, HAlign, int>;
    struct Entry {
        std::shared_ptr<const DeviceTextImage> image;
        std::list<Key>::iterator age;
    };
    std::size_t maxEntries_, maxBytes_;
    std::map<Key, Entry> entries_;
    std::list<Key> ages_;  // most recently used first
    std::size_t bytes_ = 0;
    std::size_t renders_ = 0, hits_ = 0;
    struct Fonts;

    DeviceTextResult draw(const std::string& text, const DeviceTextStyle& style);
    void evict();
};

}  // namespace rt
