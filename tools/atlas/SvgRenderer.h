// Renders an SVG file at its own width and height (in pixels) with librsvg.
#pragma once

#include <string>

#include "atlas/Picture.h"

namespace atlas {

class SvgRenderer {
public:
    // Fills `out` (named after the file's stem) and returns true; on failure returns false with
    // "<file>: <reason>" in `error` (a file that does not parse, has no size, or draws nothing).
    static bool render(const std::string& path, Picture& out, std::string* error);
};

}  // namespace atlas
