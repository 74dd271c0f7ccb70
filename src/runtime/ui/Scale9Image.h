// A nine-slice picture of any size: corners at their own size, edges and centre stretched.
// When the size is smaller than two corners, the corners of that axis shrink evenly.
#pragma once

#include <array>
#include <memory>

#include "runtime/ui/Control.h"
#include "runtime/ui/Scale9Textures.h"

namespace rt {

class Image;

class Scale9Image : public Control {
public:
    explicit Scale9Image(std::shared_ptr<const Scale9Textures> textures);
    const char* kind() const override { return "Scale9Image"; }

    const std::shared_ptr<const Scale9Textures>& textures() const { return textures_; }
    void setTextures(std::shared_ptr<const Scale9Textures> textures);
    // The slice images, row by row (for tests and tints).
    Image* sliceImage(int row, int column) const { return images_[row * 3 + column].get(); }

protected:
    void draw() override;

private:
    std::shared_ptr<const Scale9Textures> textures_;
    std::array<std::shared_ptr<Image>, 9> images_;
};

}  // namespace rt
