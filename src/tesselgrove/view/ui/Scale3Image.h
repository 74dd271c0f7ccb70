// A sprite of three images along one axis (start, middle, end; top to bottom when vertical):
// the middle stretches to the layout length, and a length shorter than both ends hides the
// middle and squeezes the whole sprite along the axis. Without an end texture the start is
// mirrored. A new length only moves and scales the images, so a tween may drive it.
#pragma once

#include <memory>

#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureSmoothing.h"

namespace tesselgrove {

class Scale3Image : public rt::Sprite {
public:
    Scale3Image(std::shared_ptr<rt::Texture> left, std::shared_ptr<rt::Texture> middle,
                std::shared_ptr<rt::Texture> right = nullptr,
                rt::TextureSmoothing smoothing = rt::TextureSmoothing::Bilinear, bool vertical = false);

    // The size asked for; across the axis it is only stored. The layout owns the sprite's
    // scale along its axis.
    double layoutWidth() const { return _layoutWidth; }
    double layoutHeight() const { return _layoutHeight; }
    void setLayoutWidth(double value);
    void setLayoutHeight(double value);

    bool vertical() const { return _vertical; }
    const std::shared_ptr<rt::Image>& startImage() const { return _start; }
    const std::shared_ptr<rt::Image>& middleImage() const { return _middle; }
    const std::shared_ptr<rt::Image>& endImage() const { return _end; }

private:
    std::shared_ptr<rt::Image> _start, _middle, _end;
    double _layoutWidth = 0, _layoutHeight = 0;
    int _startSize = 0, _middleSize = 0, _endSize = 0;
    bool _symmetric, _vertical;

    void layout();
};

}  // namespace tesselgrove
