// How a texture is sampled when drawn at another size. Trilinear samples as bilinear here
// (the renderers keep no mipmaps).
#pragma once

namespace rt {

enum class TextureSmoothing { None, Bilinear, Trilinear };

}  // namespace rt
