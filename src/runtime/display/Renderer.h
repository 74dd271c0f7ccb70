// A backend that draws triangle lists: the SDL window, an offscreen software surface, or
// nothing at all (counting only). One frame is clear, draws, present.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/display/BlendMode.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/TextureSmoothing.h"
#include "runtime/display/Vertex.h"

namespace rt {

class Texture;

class Renderer {
public:
    virtual ~Renderer() = default;

    // The drawing surface in pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Whether the screen mode is drawn exactly (else it is drawn additively).
    virtual bool supportsScreenBlend() const { return false; }

    // Starts a frame filled with the colour (0xRRGGBB).
    void beginFrame(std::uint32_t clearColor);
    // Triangles of vertices in pixels; a null or disposed texture draws solid colours. `mode`
    // is never Auto. One call is one draw call.
    void drawTriangles(const Texture* texture, TextureSmoothing smoothing, BlendMode mode, const Vertex* vertices,
                       int numVertices, const int* indices, int numIndices);
    // Pixels outside the rectangle are left alone; none clips nothing.
    virtual void setClip(const std::optional<Rectangle>& pixels) = 0;
    // Shows the frame.
    virtual void present() = 0;

    // Draw calls since the frame began.
    int drawCalls() const { return drawCalls_; }
    // Triangles drawn since the frame began.
    int triangles() const { return triangles_; }

protected:
    virtual void clear(std::uint32_t rgb) = 0;
    virtual void draw(const Texture* texture, TextureSmoothing smoothing, BlendMode mode, const Vertex* vertices,
                      int numVertices, const int* indices, int numIndices) = 0;

private:
    int drawCalls_ = 0;
    int triangles_ = 0;
};

}  // namespace rt
