// Writes a packed page as <base>.png and its description <base>.xml:
//   <TextureAtlas imagePath="<base name>.png">
//     <SubTexture name x y width height [frameX frameY frameWidth frameHeight]/>...
#pragma once

#include <string>

#include "atlas/AtlasPacker.h"

namespace atlas {

class AtlasWriter {
public:
    static std::string describe(const AtlasPacker::Result& packed, const std::string& imagePath);
    static bool write(const std::string& base, const AtlasPacker::Result& packed, std::string* error);
};

}  // namespace atlas
