/*
 * Cuts the texture once, in the constructor, along the lines through the four sides of the centre,
 * and keeps the slices row by row.
 */
#include "runtime/ui/Scale9Textures.h"

#include <stdexcept>

#include "runtime/display/Texture.h"
#include "runtime/ui/TextureSlice.h"

namespace rt {

Scale9Textures::Scale9Textures(std::shared_ptr<Texture> texture, const Rectangle& centre)
    : texture_(std::move(texture)), centre_(centre) {
    if (!texture_) throw std::invalid_argument("nine-slice textures need a texture");
    const double w = texture_->width(), h = texture_->height();
    if (centre.isEmpty() || centre.x < 0 || centre.y < 0 || centre.right() > w || centre.bottom() > h)
        throw std::invalid_argument("the nine-slice centre must lie inside the texture");
    // A centre from x 10 to 30 in a width of 40 gives 0, 10, 30, 40, so the columns are 10, 20 and
    // 10 wide.
    const double xs[4] = {0, centre.x, centre.right(), w};
    const double ys[4] = {0, centre.y, centre.bottom(), h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            slices_[row * 3 + col] =
                cutTexture(texture_, Rectangle(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]));
        }
}

}  // namespace rt
