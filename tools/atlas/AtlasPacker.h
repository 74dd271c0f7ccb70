// Packs pictures into one atlas page: each picture is trimmed to its visible pixels (unless asked
// not to), placed with `padding` free pixels on every side, and its edge pixels are extruded into
// that padding so that scaled or filtered drawing never samples a neighbour. The page is the
// smallest power-of-two size (width first) up to `maxSize` that holds everything. The same
// pictures always give the same page.
#pragma once

#include <string>
#include <vector>

#include "atlas/Picture.h"

namespace atlas {

class AtlasPacker {
public:
    struct Options {
        int padding = 2;
        int maxSize = 2048;
        bool powerOfTwo = true;  // otherwise the page is cut down to the pixels in use
    };
    struct Input {
        Picture picture;
        bool trim = true;
    };
    // A placed picture. x, y, width, height: the trimmed pixels on the page. frameX, frameY
    // (zero or negative) and frameWidth, frameHeight: the untrimmed picture relative to them,
    // as the atlas description gives them; `trimmed` tells whether the frame differs.
    struct Region {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
        int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
        bool trimmed = false;
    };
    struct Result {
        Picture page;
        std::vector<Region> regions;  // in name order
    };

    // Fails with the reason (a name used twice, an empty picture, or pictures that do not fit).
    static bool pack(std::vector<Input> inputs, const Options& options, Result& out, std::string* error);
};

}  // namespace atlas
