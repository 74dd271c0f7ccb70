// A container drawn from one texture cut into three slices: the ends keep their proportions
// across the axis, the middle stretches along it, and ends that do not fit shrink evenly until
// they meet. The slices are one batch of at most three quads, rebuilt only when the size or
// the set changes; the whole logical size takes touches, transparent parts included.
#pragma once

#include <memory>

#include "lib/ui/Container.h"
#include "runtime/display/QuadBatch.h"
#include "runtime/ui/Scale3Textures.h"

namespace lib {

class Image;

class Scale3Image : public Container {
public:
    // A size of 0 or less takes the frame's.
    explicit Scale3Image(std::shared_ptr<rt::Scale3Textures> textures, double width = -1, double height = -1);

    const std::shared_ptr<rt::Scale3Textures>& textures() const { return _textures; }
    // Keeps the logical size.
    void setTextures(std::shared_ptr<rt::Scale3Textures> value);

    void setW(double value) override;
    void setH(double value) override;
    // The same as w and h: the slices are laid out again and the scale stays.
    void setWidth(double value) { setW(value); }
    void setHeight(double value) { setH(value); }

    const rt::Rectangle& hitRect() const { return _hitRect; }
    const std::shared_ptr<rt::QuadBatch>& batch() const { return _batch; }

    rt::Rectangle getBounds(const rt::DisplayObject* targetSpace) const override;
    rt::DisplayObject* hitTest(const rt::Point& local, bool forTouch = false) override;

private:
    std::shared_ptr<rt::Scale3Textures> _textures;
    rt::Rectangle _frame, _hitRect;
    std::shared_ptr<rt::QuadBatch> _batch = std::make_shared<rt::QuadBatch>();
    // Draws every slice of every instance.
    static std::shared_ptr<Image> drawingImage;

    void layout();
    void drawSlice(const std::shared_ptr<rt::Texture>& texture, double x, double y, double width, double height);
};

}  // namespace lib
