/*
 * Sizes a quad from its texture and places the texture's region and coordinates on the quad's four
 * corners. The size is copied when the image is made or readjusted, so swapping the texture
 * stretches the new one to the old size.
 */
#include "runtime/display/Image.h"

#include "runtime/display/Painter.h"

namespace rt {

Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0), texture_(std::move(texture)) {}

void Image::readjustSize() {
    quadWidth_ = texture_ ? texture_->width() : 0;
    quadHeight_ = texture_ ? texture_->height() : 0;
}

const Texture* Image::drawnTexture() const { return texture_.get(); }

void Image::vertices(Vertex out[4]) const {
    // The quad fills the vertices first; only positions and texture coordinates are replaced
    // below.
    Quad::vertices(out);
    if (!texture_) return;
    // The region's place in the frame, stretched with the image's size.
    const double tw = texture_->width(), th = texture_->height();
    const double sx = tw > 0 ? quadWidth_ / tw : 0, sy = th > 0 ? quadHeight_ / th : 0;
    double l = 0, t = 0, r = tw, b = th;
    if (const auto& f = texture_->frame()) {
        const double rw = (texture_->rotated() ? texture_->nativeHeight() : texture_->nativeWidth()) / texture_->scale();
        const double rh = (texture_->rotated() ? texture_->nativeWidth() : texture_->nativeHeight()) / texture_->scale();
        // A frame x of -10 puts the left edge at 10; a region 50 wide ends at 60. If the texture
        // is 100 wide and the image 200, these become 20 and 120. A rotated region has its native
        // sides swapped.
        l = -f->x, t = -f->y, r = l + rw, b = t + rh;
    }
    const float xs[4] = {float(l * sx), float(r * sx), float(l * sx), float(r * sx)};
    const float ys[4] = {float(t * sy), float(t * sy), float(b * sy), float(b * sy)};
    float u[4], v[4];
    texture_->texCoords(u, v);
    for (int i = 0; i < 4; ++i) out[i].x = xs[i], out[i].y = ys[i], out[i].u = u[i], out[i].v = v[i];
}

void Image::render(Painter& painter) {
    // A disposed texture draws nothing.
    if (!texture_ || texture_->disposed()) return;
    Quad::render(painter);
}

}  // namespace rt
