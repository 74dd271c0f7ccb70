// The display framework's image with trilinear smoothing by default, a centred pivot and
// fitting inside or around a box.
#pragma once

#include <memory>

#include "runtime/display/Image.h"

namespace lib {

class Image : public rt::Image {
public:
    explicit Image(std::shared_ptr<rt::Texture> texture, bool trilinear = true);

    // Pivot at half the displayed size, in whole pixels.
    void centerPivot();
    // Uniform scale so that the image fits inside the box; a maxHeight of 0 means maxWidth.
    void scaleInBounds(unsigned maxWidth, unsigned maxHeight = 0);
    // Uniform scale so that the image covers the box; a minHeight of 0 means minWidth.
    void scaleOutBounds(unsigned minWidth, unsigned minHeight = 0);
};

}  // namespace lib
