/*
 * Centres the pivot and fits an image to a box from the size the framework currently reports for
 * it.
 */
#include "lib/ui/Image.h"

#include <algorithm>

#include "lib/ui/DisplayUtils.h"

namespace lib {

Image::Image(std::shared_ptr<rt::Texture> texture, bool trilinear) : rt::Image(std::move(texture)) {
    if (trilinear) setSmoothing(rt::TextureSmoothing::Trilinear);
}

void Image::centerPivot() {
    setPivotX(DisplayUtils::half(width()));
    setPivotY(DisplayUtils::half(height()));
}

void Image::scaleInBounds(unsigned maxWidth, unsigned maxHeight) {
    if (maxHeight == 0) maxHeight = maxWidth;
    // Scale 1 comes first so that width() and height() are unscaled; 200 by 50 in a 100 by 100 box
    // then gives min(0.5, 2) = 0.5.
    setScale(1);
    setScale(std::min(maxWidth / width(), maxHeight / height()));
}

void Image::scaleOutBounds(unsigned minWidth, unsigned minHeight) {
    if (minHeight == 0) minHeight = minWidth;
    setScale(1);
    setScale(std::max(minWidth / width(), minHeight / height()));
}

}  // namespace lib
