/*
 * Draws nine images, one for each slice, in a grid of three rows and three columns. Setting the
 * textures hands each image its slice and asks for a redraw; draw then splits the actual width and
 * height into start, middle and end lengths and stretches the images to fill them.
 */
#include "runtime/ui/Scale9Image.h"

#include <algorithm>

#include "runtime/display/Image.h"
#include "runtime/display/Texture.h"

namespace rt {

namespace {

// Start, middle and end lengths of one axis: the ends keep their size unless the total is
// shorter, then they share it in proportion.
std::array<double, 3> split(double start, double end, double total) {
    total = std::max(0.0, total);
    // Ends of 10 and 30 in a total of 20 get the factor 0.5, so they become 5 and 15 and the
    // middle is 0.
    if (start + end > total) {
        const double f = start + end > 0 ? total / (start + end) : 0;
        return {start * f, 0, end * f};
    }
    return {start, total - start - end, end};
}

}  // namespace

Scale9Image::Scale9Image(std::shared_ptr<const Scale9Textures> textures) {
    setTouchable(false);
    for (auto& image : images_) {
        image = std::make_shared<Image>(nullptr);
        addChild(image);
    }
    setTextures(std::move(textures));
}

void Scale9Image::setTextures(std::shared_ptr<const Scale9Textures> textures) {
    textures_ = std::move(textures);
    for (int i = 0; i < 9; ++i) {
        images_[i]->setTexture(textures_ ? textures_->slice(i / 3, i % 3) : nullptr);
        images_[i]->readjustSize();
    }
    invalidate();
}

void Scale9Image::draw() {
    const double tw = textures_ ? textures_->texture()->width() : 0;
    const double th = textures_ ? textures_->texture()->height() : 0;
    // The texture's own size serves as the measured size and must be set before the actual size is
    // read below.
    setActualSize(tw, th);
    if (!textures_) return;
    const Rectangle& c = textures_->centre();
    const auto cols = split(c.x, tw - c.right(), actualWidth());
    const auto rows = split(c.y, th - c.bottom(), actualHeight());
    double y = 0;
    for (int row = 0; row < 3; ++row) {
        double x = 0;
        for (int col = 0; col < 3; ++col) {
            Image& image = *images_[row * 3 + col];
            image.setScale(1);
            // A slice that is missing or has no length is hidden, but its column and row still
            // advance the position.
            const bool shown = image.texture() && cols[col] > 0 && rows[row] > 0;
            image.setVisible(shown);
            if (shown) {
                image.setPosition(x, y);
                // A middle slice 10 wide in a column of 40 gets the scale 4.
                image.setScaleX(cols[col] / image.texture()->width());
                image.setScaleY(rows[row] / image.texture()->height());
            }
            x += cols[col];
        }
        y += rows[row];
    }
}

}  // namespace rt
