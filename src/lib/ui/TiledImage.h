// A texture repeated as a grid of images, flattened into one batch after each layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureSmoothing.h"

namespace lib {

class Image;

class TiledImage : public rt::Sprite {
public:
    // valign "bottom" and halign "right" anchor the grid there; anything else acts as top / left.
    explicit TiledImage(std::shared_ptr<rt::Texture> texture, bool scale = true, std::string valign = "top",
                        std::string halign = "left",
                        rt::TextureSmoothing smoothing = rt::TextureSmoothing::Bilinear);

    // Lays out ceil(width / tile) by ceil(height / tile) tiles; with `scale` the sprite is
    // stretched to the exact size, else the grid overhangs right and bottom (or left and top).
    void setSize(std::uint32_t width, std::uint32_t height);
    void setHorizontal(std::uint32_t width) { setSize(width, tileHeight_); }
    void setVertical(std::uint32_t height) { setSize(tileWidth_, height); }
    // Applies a setting to every tile.
    void setAll(const std::function<void(Image&)>& set);
    const std::shared_ptr<rt::Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<rt::Texture> texture_;
    std::uint32_t tileWidth_, tileHeight_;
    bool scale_;
    bool bottom_, right_;
    rt::TextureSmoothing smoothing_;
};

}  // namespace lib
