// Cutting a slice out of a picture for the slice sets.
#pragma once

#include <memory>

#include "runtime/display/Rectangle.h"

namespace rt {

class Texture;

// The part of the picture inside `rect` (in the picture's points: its trim frame's when it was
// trimmed in its atlas) as a texture of rect's size: the stored pixels that fall inside, in a
// frame where the trim cut into the slice. None for an empty rect or a slice that lies wholly
// in the trimmed margin (it would draw nothing). Throws std::invalid_argument when the texture
// cannot be cut there (a rect outside the picture, a rotated atlas region).
std::shared_ptr<Texture> cutTexture(const std::shared_ptr<Texture>& source, const Rectangle& rect);

}  // namespace rt
