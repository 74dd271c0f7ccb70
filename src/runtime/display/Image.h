// A quad showing a texture, its colours multiplied with the texture's (a tint). A texture
// with a trim frame is drawn offset inside the frame; the image's bounds are the frame.
#pragma once

#include <memory>

#include "runtime/display/Quad.h"
#include "runtime/display/Texture.h"

namespace rt {

class Image : public Quad {
public:
    // The image takes the texture's size in points; a missing texture gives an empty image.
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Keeps the current size; call readjustSize() to take the new texture's.
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    // The size of the texture, at scale 1 of the image itself.
    void readjustSize();
    TextureSmoothing smoothing() const { return smoothing_; }
    void setSmoothing(TextureSmoothing s) { smoothing_ = s; }

    void vertices(Vertex out[4]) const override;
    const Texture* drawnTexture() const override;
    TextureSmoothing drawnSmoothing() const override { return smoothing_; }
    void render(Painter& painter) override;

private:
    std::shared_ptr<Texture> texture_;
    TextureSmoothing smoothing_ = TextureSmoothing::Bilinear;
};

}  // namespace rt
