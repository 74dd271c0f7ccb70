#include "runtime/ui/Scale3Textures.h"

#include <stdexcept>

#include "runtime/display/Texture.h"

namespace rt {

namespace {

std::shared_ptr<Texture> region(const std::shared_ptr<Texture>& source, double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return nullptr;
    auto made = Texture::fromTexture(source, Rectangle(x, y, w, h));
    if (!made) throw std::invalid_argument("three-slice region: " + made.error);
    return made.texture;
}

}  // namespace

Scale3Textures::Scale3Textures(std::shared_ptr<Texture> texture, double firstRegionSize,
                                       double secondRegionSize, Direction direction)
    : texture_(std::move(texture)),
      firstRegionSize_(firstRegionSize),
      secondRegionSize_(secondRegionSize),
      direction_(direction) {
    if (!texture_) throw std::invalid_argument("three-slice textures need a texture");
    if (secondRegionSize <= 0) throw std::invalid_argument("the second region size must be above 0");
    const bool horizontal = direction == Direction::Horizontal;
    const double w = texture_->width(), h = texture_->height();
    const double length = horizontal ? w : h;
    if (firstRegionSize < 0 || firstRegionSize + secondRegionSize > length)
        throw std::invalid_argument("three-slice regions do not fit the texture");
    const double thirdSize = length - firstRegionSize - secondRegionSize;
    if (horizontal) {
        first_ = region(texture_, 0, 0, firstRegionSize, h);
        second_ = region(texture_, firstRegionSize, 0, secondRegionSize, h);
        third_ = region(texture_, firstRegionSize + secondRegionSize, 0, thirdSize, h);
    } else {
        first_ = region(texture_, 0, 0, w, firstRegionSize);
        second_ = region(texture_, 0, firstRegionSize, w, secondRegionSize);
        third_ = region(texture_, 0, firstRegionSize + secondRegionSize, w, thirdSize);
    }
}

Rectangle Scale3Textures::frame() const {
    if (const auto& f = texture_->frame()) return *f;
    return Rectangle(0, 0, texture_->width(), texture_->height());
}

}  // namespace rt
