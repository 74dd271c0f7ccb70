/*
 * Checks the sizes and then cuts the texture once, in the constructor, into three slices that lie
 * end to end along the direction and span the texture fully across it. The accessors hand out
 * these same slices later; nothing is cut again.
 */
#include "runtime/ui/Scale3Textures.h"

#include <stdexcept>

#include "runtime/display/Texture.h"
#include "runtime/ui/TextureSlice.h"

namespace rt {

Scale3Textures::Scale3Textures(std::shared_ptr<Texture> texture, double firstRegionSize,
                                       double secondRegionSize, Direction direction)
    : texture_(std::move(texture)),
      firstRegionSize_(firstRegionSize),
      secondRegionSize_(secondRegionSize),
      direction_(direction) {
    // The parameter was moved into the member, so from here on only `texture_` can be read.
    if (!texture_) throw std::invalid_argument("three-slice textures need a texture");
    if (secondRegionSize <= 0) throw std::invalid_argument("the second region size must be above 0");
    const bool horizontal = direction == Direction::Horizontal;
    const double w = texture_->width(), h = texture_->height();
    const double length = horizontal ? w : h;
    if (firstRegionSize < 0 || firstRegionSize + secondRegionSize > length)
        throw std::invalid_argument("three-slice regions do not fit the texture");
    // The last cap takes what is left: a length of 30 with regions of 8 and 10 leaves 12. Regions
    // that fill the whole length pass the check above and leave 0.
    const double thirdSize = length - firstRegionSize - secondRegionSize;
    if (horizontal) {
        first_ = cutTexture(texture_, Rectangle(0, 0, firstRegionSize, h));
        second_ = cutTexture(texture_, Rectangle(firstRegionSize, 0, secondRegionSize, h));
        third_ = cutTexture(texture_, Rectangle(firstRegionSize + secondRegionSize, 0, thirdSize, h));
    } else {
        first_ = cutTexture(texture_, Rectangle(0, 0, w, firstRegionSize));
        second_ = cutTexture(texture_, Rectangle(0, firstRegionSize, w, secondRegionSize));
        third_ = cutTexture(texture_, Rectangle(0, firstRegionSize + secondRegionSize, w, thirdSize));
    }
}

Rectangle Scale3Textures::frame() const {
    if (const auto& f = texture_->frame()) return *f;
    return Rectangle(0, 0, texture_->width(), texture_->height());
}

}  // namespace rt
