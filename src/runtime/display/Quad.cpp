/*
 * Turns a size and four corner colours into vertices for the painter. render goes through virtual
 * methods, so a subclass can supply its own texture or coordinates and keep this drawing path.
 */
#include "runtime/display/Quad.h"

#include "runtime/display/Painter.h"

namespace rt {

Quad::Quad(double width, double height, std::uint32_t color) : quadWidth_(width), quadHeight_(height) {
    setColor(color);
}

void Quad::setColor(std::uint32_t rgb) {
    for (auto& c : colors_) c = rgb & 0xFFFFFF;
}

void Quad::vertices(Vertex out[4]) const {
    const float w = static_cast<float>(quadWidth_), h = static_cast<float>(quadHeight_);
    const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        out[i].x = xs[i], out[i].y = ys[i];
        // 0xFF8000 splits into red 255, green 128 and blue 0.
        out[i].r = (colors_[i] >> 16) & 0xFF, out[i].g = (colors_[i] >> 8) & 0xFF, out[i].b = colors_[i] & 0xFF;
        // Opacity is multiplied in later, by the painter or by QuadBatch::addQuad.
        out[i].a = 255;
        out[i].u = 0, out[i].v = 0;
    }
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const {
    return boundsOfRect(Rectangle(0, 0, quadWidth_, quadHeight_), targetSpace);
}

void Quad::render(Painter& painter) {
    Vertex v[4];
    vertices(v);
    painter.drawQuad(drawnTexture(), drawnSmoothing(), v);
}

}  // namespace rt
