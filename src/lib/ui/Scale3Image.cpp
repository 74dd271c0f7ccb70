/*
 * Fits three slices to the container's size, truncated to whole units and never negative. The
 * constructor, the size setters and setTextures() all end in layout(), which empties the batch,
 * recomputes the hit rectangle and the slice extents, and passes each non-empty slice to
 * drawSlice(). Bounds and hit tests read that rectangle, not the quads.
 */
#include "lib/ui/Scale3Image.h"

#include <algorithm>
#include <cstdint>

#include "lib/ui/Image.h"
#include "runtime/display/Texture.h"

namespace lib {

std::shared_ptr<Image> Scale3Image::drawingImage;

namespace {

double wholeNonNegative(double v) { return std::max<double>(0, static_cast<std::int64_t>(v)); }

}  // namespace

Scale3Image::Scale3Image(std::shared_ptr<rt::Scale3Textures> textures, double width, double height)
    : _textures(std::move(textures)), _frame(_textures->frame()) {
    _batch->setTouchable(false);
    addChild(_batch);
    // The base setters are called directly so that layout() runs once, after both dimensions are
    // known.
    Container::setW(width > 0 ? width : _frame.width);
    Container::setH(height > 0 ? height : _frame.height);
    layout();
}

void Scale3Image::setTextures(std::shared_ptr<rt::Scale3Textures> value) {
    _textures = std::move(value);
    _frame = _textures->frame();
    layout();
}

void Scale3Image::setW(double value) {
    Container::setW(value);
    layout();
}

void Scale3Image::setH(double value) {
    Container::setH(value);
    layout();
}

void Scale3Image::layout() {
    _batch->reset();
    const double W = wholeNonNegative(w()), H = wholeNonNegative(h());
    _hitRect = rt::Rectangle(0, 0, W, H);
    const bool horizontal = _textures->direction() == rt::Scale3Textures::Direction::Horizontal;
    const double across = horizontal ? H : W, along = horizontal ? W : H;
    const double frameAcross = horizontal ? _frame.height : _frame.width;
    const double frameAlong = horizontal ? _frame.width : _frame.height;
    // A horizontal 100 by 20 frame with regions 30 and 40, laid out at 200 by 40, has scale 2:
    // ends of 60 each and a middle of 80. At width 100 the middle comes to -20, so each end gives
    // up 10 and they meet at 50. A frame with no extent across gets scale 0 instead of a division
    // by zero.
    const double scale = frameAcross > 0 ? across / frameAcross : 0;
    const double first = _textures->firstRegionSize(), second = _textures->secondRegionSize();
    double start = first * scale, end = (frameAlong - first - second) * scale;
    double middle = along - start - end;
    if (middle < 0) {
        start += middle / 2;
        end += middle / 2;
        middle = 0;
    }
    // The batch is already empty and the hit rectangle set, so an image without thickness draws
    // nothing.
    if (across <= 0) return;
    if (horizontal) {
        if (start > 0) drawSlice(_textures->first(), 0, 0, start, H);
        if (middle > 0) drawSlice(_textures->second(), start, 0, middle, H);
        if (end > 0) drawSlice(_textures->third(), W - end, 0, end, H);
    } else {
        if (start > 0) drawSlice(_textures->first(), 0, 0, W, start);
        if (middle > 0) drawSlice(_textures->second(), 0, start, W, middle);
        if (end > 0) drawSlice(_textures->third(), 0, H - end, W, end);
    }
}

void Scale3Image::drawSlice(const std::shared_ptr<rt::Texture>& texture, double x, double y, double width,
                            double height) {
    if (!drawingImage) drawingImage = std::make_shared<Image>(_textures->second());
    drawingImage->setTexture(texture);
    // The shared image still has the previous slice's size, so it takes the new texture's before
    // the scales, which are ratios to that texture.
    drawingImage->readjustSize();
    drawingImage->setPosition(x, y);
    drawingImage->setScaleX(width / texture->width());
    drawingImage->setScaleY(height / texture->height());
    _batch->addQuad(*drawingImage);
}

rt::Rectangle Scale3Image::getBounds(const rt::DisplayObject* targetSpace) const {
    if (targetSpace == this) return _hitRect;
    return boundsOfRect(_hitRect, targetSpace);
}

rt::DisplayObject* Scale3Image::hitTest(const rt::Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    return _hitRect.contains(local.x, local.y) ? this : nullptr;
}

}  // namespace lib
