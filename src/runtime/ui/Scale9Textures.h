// A texture cut into nine slices by a centre rectangle (texture points): the corners keep their
// size, the edges stretch along their side, the centre both ways.
#pragma once

#include <array>
#include <memory>

#include "runtime/display/Rectangle.h"

namespace rt {

class Texture;

class Scale9Textures {
public:
    // Throws std::invalid_argument for a missing texture or a centre that is empty or does not
    // lie inside the texture.
    Scale9Textures(std::shared_ptr<Texture> texture, const Rectangle& centre);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rectangle& centre() const { return centre_; }
    // Row by row from the top left; none for a slice of no area (a centre at the edge) or one
    // wholly in a trimmed margin.
    const std::shared_ptr<Texture>& slice(int row, int column) const { return slices_[row * 3 + column]; }

private:
    std::shared_ptr<Texture> texture_;
    Rectangle centre_;
    std::array<std::shared_ptr<Texture>, 9> slices_;
};

}  // namespace rt
