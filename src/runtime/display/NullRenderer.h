// A renderer that draws nothing and counts draw calls, for tests of views.
#pragma once

#include "runtime/display/Renderer.h"

namespace rt {

// Only the backend hooks are empty: drawTriangles in the base still counts calls and triangles, so
// batching can be checked without a surface.
class NullRenderer : public Renderer {
public:
    NullRenderer(int width = 720, int height = 1280) : width_(width), height_(height) {}
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void resize(int width, int height) { width_ = width, height_ = height; }
    void setClip(const std::optional<Rectangle>&) override {}
    void present() override { ++frames_; }
    int framesPresented() const { return frames_; }

protected:
    void clear(std::uint32_t) override {}
    void draw(const Texture*, TextureSmoothing, BlendMode, const Vertex*, int, const int*, int) override {}

private:
    int width_, height_;
    // Counts over the renderer's whole life; beginFrame resets the draw counters but not this one.
    int frames_ = 0;
};

}  // namespace rt
