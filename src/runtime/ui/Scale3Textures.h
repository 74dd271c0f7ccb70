// A texture cut into three slices along one direction: a first cap of `firstRegionSize`, a
// stretchable middle of `secondRegionSize`, and a last cap of the rest (texture points; a
// texture trimmed in its atlas is cut in its frame, and each slice keeps its part of the margin).
#pragma once

#include <memory>

#include "runtime/display/Rectangle.h"

namespace rt {

class Texture;

class Scale3Textures {
public:
    enum class Direction { Horizontal, Vertical };

    // Throws std::invalid_argument for a missing texture, a middle of 0 or less, or sizes that do
    // not fit the texture.
    Scale3Textures(std::shared_ptr<Texture> texture, double firstRegionSize, double secondRegionSize,
                       Direction direction = Direction::Horizontal);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Direction direction() const { return direction_; }
    double firstRegionSize() const { return firstRegionSize_; }
    double secondRegionSize() const { return secondRegionSize_; }
    // The source's trim frame when it has one, else (0, 0, its width, its height).
    Rectangle frame() const;

    // None for a slice of no length or one wholly in a trimmed margin.
    const std::shared_ptr<Texture>& first() const { return first_; }
    const std::shared_ptr<Texture>& second() const { return second_; }
    const std::shared_ptr<Texture>& third() const { return third_; }

private:
    std::shared_ptr<Texture> texture_;
    double firstRegionSize_, secondRegionSize_;
    Direction direction_;
    std::shared_ptr<Texture> first_, second_, third_;
};

}  // namespace rt
