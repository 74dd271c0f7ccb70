// A rectangle of solid colour, one colour per corner, from (0, 0) to (width, height).
#pragma once

#include <cstdint>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/TextureSmoothing.h"
#include "runtime/display/Vertex.h"

namespace rt {

class Texture;

class Quad : public DisplayObject {
public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    // Colours are 0xRRGGBB. The colour reads corner 0; setting it sets all four.
    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb);
    // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    std::uint32_t vertexColor(int corner) const { return colors_[corner & 3]; }
    void setVertexColor(int corner, std::uint32_t rgb) { colors_[corner & 3] = rgb & 0xFFFFFF; }

    // The corners in local space with their colours (opaque) and texture coordinates.
    virtual void vertices(Vertex out[4]) const;
    // What the quad is drawn with; none for a solid colour.
    virtual const Texture* drawnTexture() const { return nullptr; }
    virtual TextureSmoothing drawnSmoothing() const { return TextureSmoothing::Bilinear; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;

protected:
    // The quad's own size before scaling.
    double quadWidth_, quadHeight_;
    std::uint32_t colors_[4];
};

}  // namespace rt
