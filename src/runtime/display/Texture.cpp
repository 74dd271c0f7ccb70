/*
 * Makes textures from PNG data, bitmaps or regions of other textures, and reports failures as text
 * instead of throwing. A root and its sub-textures share one Pixels record, so releasing the
 * bitmap through the root is seen by all of them. Regions are stored in the root's pixels however
 * deep the nesting, while sizes given to and returned to callers are in points.
 */
#include "runtime/display/Texture.h"

#include <atomic>
#include <cmath>

namespace rt {

// Shared by a root and its sub-textures. It outlives the bitmap, so the id stays readable after
// disposal.
struct Texture::Pixels {
    std::shared_ptr<Bitmap> bitmap;  // none once released
    std::uint64_t id;
};

namespace {
int g_maxSize = 8192;
std::uint64_t nextPixelsId() {
    static std::uint64_t id = 0;
    // Ids start at 1, which leaves 0 for a texture without a pixels record.
    return ++id;
}
std::string sizeText(double w, double h) { return Value(w).toString() + "x" + Value(h).toString(); }
}  // namespace

int Texture::maxSize() { return g_maxSize; }
// Zero or a negative size restores the default of 8192. Textures already made are not checked
// again.
void Texture::setMaxSize(int pixels) { g_maxSize = pixels > 0 ? pixels : 8192; }

TextureResult Texture::fromPng(const Bytes& png, double scale) {
    std::string why;
    auto bitmap = Bitmap::decodePng(png, &why);
    if (!bitmap) return {nullptr, why};
    return fromBitmap(std::move(*bitmap), scale);
}

TextureResult Texture::fromBitmap(Bitmap pixels, double scale) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) return {nullptr, "texture scale must be above 0"};
    if (pixels.width() <= 0 || pixels.height() <= 0) return {nullptr, "texture has no pixels"};
    if (pixels.width() > g_maxSize || pixels.height() > g_maxSize)
        return {nullptr, "texture of " + sizeText(pixels.width(), pixels.height()) +
                             " pixels exceeds the renderer's maximum of " + std::to_string(g_maxSize)};
    std::shared_ptr<Texture> t(new Texture());
    t->regionPx_ = Rectangle(0, 0, pixels.width(), pixels.height());
    t->pixels_ = std::make_shared<Pixels>(Pixels{std::make_shared<Bitmap>(std::move(pixels)), nextPixelsId()});
    t->scale_ = scale;
    return {t, ""};
}

TextureResult Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                   std::optional<Rectangle> frame, bool rotated) {
    if (!parent) return {nullptr, "sub-texture of no texture"};
    // The region's offset is added to the parent's stored region without turning it, which would
    // pick the wrong pixels under a rotated parent.
    if (parent->rotated_) return {nullptr, "sub-texture of a rotated texture"};
    if (region.width <= 0 || region.height <= 0 || region.x < 0 || region.y < 0)
        return {nullptr, "region " + region.toString() + " has a negative or empty size or position"};
    // The limit is the parent's stored region in points, not its trim frame. The small tolerance
    // lets a region that touches the edge pass despite rounding in the division.
    const double pw = parent->regionPx_.width / parent->scale_, ph = parent->regionPx_.height / parent->scale_;
    constexpr double eps = 1e-9;
    if (region.right() > pw + eps || region.bottom() > ph + eps)
        return {nullptr, "region " + region.toString() + " lies outside its texture of " + sizeText(pw, ph)};
    if (frame && (frame->width <= 0 || frame->height <= 0))
        return {nullptr, "frame " + frame->toString() + " has an empty size"};
    std::shared_ptr<Texture> t(new Texture());
    t->pixels_ = parent->pixels_;
    t->parent_ = parent;
    t->scale_ = parent->scale_;
    // Converts points to root pixels. With scale 2 and a parent region at (100, 40), the region
    // (10, 5, 20, 30) becomes (120, 50, 40, 60).
    t->regionPx_ = Rectangle(parent->regionPx_.x + region.x * t->scale_, parent->regionPx_.y + region.y * t->scale_,
                             region.width * t->scale_, region.height * t->scale_);
    t->frame_ = frame;
    t->rotated_ = rotated;
    return {t, ""};
}

double Texture::width() const {
    if (frame_) return frame_->width;
    // A rotated region swaps its sides: 40 by 60 stored pixels at scale 2 give a width of 30 and a
    // height of 20.
    return (rotated_ ? regionPx_.height : regionPx_.width) / scale_;
}

double Texture::height() const {
    if (frame_) return frame_->height;
    return (rotated_ ? regionPx_.width : regionPx_.height) / scale_;
}

void Texture::dispose() {
    disposed_ = true;
    // Only a root drops the bitmap, since siblings of a sub-texture still draw from it.
    if (!parent_ && pixels_) {
        pixels_->bitmap.reset();
    }
}

bool Texture::disposed() const {
    if (disposed_ || !pixels_ || !pixels_->bitmap) return true;
    // Disposing a sub-texture leaves the shared bitmap in place, so textures cut from it learn of
    // it only through the flags of their ancestors.
    for (const Texture* p = parent_.get(); p; p = p->parent_.get())
        if (p->disposed_) return true;
    return false;
}

const Bitmap* Texture::pixels() const { return disposed() ? nullptr : pixels_->bitmap.get(); }

std::uint64_t Texture::pixelsId() const { return pixels_ ? pixels_->id : 0; }

std::weak_ptr<const void> Texture::pixelsToken() const {
    // The token watches the bitmap, not the Pixels record, so it expires once the bitmap is
    // destroyed even while textures still exist.
    return pixels_ ? std::weak_ptr<const void>(pixels_->bitmap) : std::weak_ptr<const void>();
}

void Texture::texCoords(float u[4], float v[4]) const {
    const Bitmap* b = pixels_ ? pixels_->bitmap.get() : nullptr;
    // Without a bitmap the divisor is 1, which avoids a division by zero. Otherwise a region from
    // x = 120 to 160 in a bitmap 256 wide gives 0.46875 and 0.625.
    const double w = b && b->width() > 0 ? b->width() : 1, h = b && b->height() > 0 ? b->height() : 1;
    const float l = static_cast<float>(regionPx_.x / w), r = static_cast<float>(regionPx_.right() / w);
    const float t = static_cast<float>(regionPx_.y / h), bt = static_cast<float>(regionPx_.bottom() / h);
    if (!rotated_) {
        u[0] = l, v[0] = t, u[1] = r, v[1] = t, u[2] = l, v[2] = bt, u[3] = r, v[3] = bt;
    } else {
        // The picture's top-left is the region's top-right, its top-right the bottom-right.
        u[0] = r, v[0] = t, u[1] = r, v[1] = bt, u[2] = l, v[2] = t, u[3] = l, v[3] = bt;
    }
}

}  // namespace rt
