/*
 * Lays out three images along one axis to fill a requested length. The constructor records the
 * natural length of each part and takes their sum as the first layout length; each length setter
 * then calls layout, which derives every position and scale afresh from those records. Nothing
 * accumulates between calls, so lengths may be set in any order and as often as needed.
 */
#include "tesselgrove/view/ui/Scale3Image.h"

#include <algorithm>

namespace tesselgrove {

namespace {

std::shared_ptr<rt::Image> imageOf(std::shared_ptr<rt::Texture> texture, rt::TextureSmoothing smoothing) {
    auto image = std::make_shared<rt::Image>(std::move(texture));
    image->setSmoothing(smoothing);
    return image;
}

}  // namespace

Scale3Image::Scale3Image(std::shared_ptr<rt::Texture> left, std::shared_ptr<rt::Texture> middle,
                         std::shared_ptr<rt::Texture> right, rt::TextureSmoothing smoothing, bool vertical)
    : _symmetric(!right), _vertical(vertical) {
    // The left texture is copied here, not moved, because the symmetric case uses it again for the
    // end.
    _start = imageOf(left, smoothing);
    _middle = imageOf(std::move(middle), smoothing);
    _end = imageOf(_symmetric ? left : std::move(right), smoothing);
    // Sizes are cut to whole pixels: 10.7 counts as 10.
    auto length = [vertical](const rt::Image& i) { return static_cast<int>(vertical ? i.height() : i.width()); };
    _startSize = length(*_start);
    _middleSize = length(*_middle);
    _endSize = length(*_end);
    if (_symmetric) {
        // Mirrored about its far edge, so it still covers one start length from its position.
        if (vertical) {
            _end->setPivotY(_end->height());
            _end->setScaleY(-1);
        } else {
            _end->setPivotX(_end->width());
            _end->setScaleX(-1);
        }
    }
    // The middle goes in first, so both ends are drawn over it.
    addChild(_middle);
    addChild(_start);
    addChild(_end);
    const double along = _startSize + _middleSize + _endSize;
    _layoutWidth = vertical ? _start->width() : along;
    _layoutHeight = vertical ? along : _start->height();
    layout();
}

void Scale3Image::setLayoutWidth(double value) {
    _layoutWidth = value;
    layout();
}

void Scale3Image::setLayoutHeight(double value) {
    _layoutHeight = value;
    layout();
}

void Scale3Image::layout() {
    const double length = _vertical ? _layoutHeight : _layoutWidth;
    const int ends = _startSize + _endSize;
    // With ends of 10 each and a middle of 20, a length of 100 gives a stretch of (100 - 20) / 20
    // = 4. A length of 15 gives a stretch of 0 and a scale of 15 / 20 = 0.75. An empty middle is
    // never divided by.
    const double stretch = _middleSize > 0 ? std::max(0.0, (length - ends) / _middleSize) : 0.0;
    const bool squeezed = ends > length;
    const double scale = squeezed ? std::min(1.0, length / ends) : 1.0;
    _middle->setVisible(!squeezed);
    if (_vertical) {
        _middle->setY(_startSize);
        _middle->setScaleY(stretch);
        // The middle's height already includes the stretch set just above, so the end must be
        // placed after it.
        _end->setY(_startSize + _middle->height());
        setScaleY(scale);
    } else {
        _middle->setX(_startSize);
        _middle->setScaleX(stretch);
        _end->setX(_startSize + _middle->width());
        setScaleX(scale);
    }
}

}  // namespace tesselgrove
