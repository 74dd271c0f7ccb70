// A texture: pixels held once by a root texture and shared by its sub-textures (atlas regions).
//
// Sizes are points: pixels divided by the texture's scale. A sub-texture shows a region of its
// parent, optionally rotated by a quarter turn in the parent (as packers store some regions),
// and optionally inside a larger trim frame (the transparent margin the packer cut away).
// Textures are shared handles (std::shared_ptr). dispose() releases the pixels; afterwards the
// texture, and every sub-texture of a disposed root, draws nothing and reports itself disposed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Value.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Rectangle.h"

namespace rt {

class Texture;

// A made texture, or the reason why none could be made.
struct TextureResult {
    std::shared_ptr<Texture> texture;
    std::string error;
    explicit operator bool() const { return texture != nullptr; }
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // PNG bytes; anything that is not a PNG, or does not decode, is an error.
    static TextureResult fromPng(const Bytes& png, double scale = 1);
    static TextureResult fromBitmap(Bitmap pixels, double scale = 1);
    // A region of the parent in the parent's points. With `rotated`, the region holds the
    // picture turned a quarter turn clockwise, and the texture's size is the region's
    // turned back. `frame` places the region inside the trim frame: its x and y are the
    // negated offset of the region within the frame.
    static TextureResult fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                     std::optional<Rectangle> frame = std::nullopt, bool rotated = false);

    // The largest width or height accepted, in pixels (the window renderer lowers it to its own).
    static int maxSize();
    static void setMaxSize(int pixels);

    // Points: the frame's size when there is one, else the region's.
    double width() const;
    double height() const;
    // Pixels of the region as stored (before any rotation).
    double nativeWidth() const { return regionPx_.width; }
    double nativeHeight() const { return regionPx_.height; }
    double scale() const { return scale_; }
    const std::optional<Rectangle>& frame() const { return frame_; }
    bool rotated() const { return rotated_; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }

    // Releases the pixels of a root texture; a sub-texture only stops drawing itself.
    void dispose();
    bool disposed() const;

    // For renderers: the pixels (none once disposed), the identity of the shared pixels, and
    // the texture coordinates of the picture's corners (top-left, top-right, bottom-left,
    // bottom-right) in the pixels.
    const Bitmap* pixels() const;
    std::uint64_t pixelsId() const;
    std::weak_ptr<const void> pixelsToken() const;
    void texCoords(float u[4], float v[4]) const;

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

private:
    struct Pixels;
    Texture() = default;
    std::shared_ptr<Pixels> pixels_;
    std::shared_ptr<Texture> parent_;
    Rectangle regionPx_;  // in the root's pixels
    std::optional<Rectangle> frame_;
    double scale_ = 1;
    bool rotated_ = false;
    bool disposed_ = false;
};

}  // namespace rt
