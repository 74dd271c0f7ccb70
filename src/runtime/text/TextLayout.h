// Lays a text out in a bitmap font within a box: lines wrap at spaces, a word longer than the box
// is broken, each line is aligned by its exact drawn width, and auto-scale shrinks the size one
// point at a time until the text fits without a broken word. Pure geometry: no drawing.
#pragma once

#include <limits>
#include <string_view>
#include <vector>

#include "runtime/text/BitmapFont.h"

namespace rt {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextLayoutOptions {
    double size = -1;  // -1: the font's own size
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    bool autoScale = false;
    bool kerning = true;
    double leading = 0;  // extra space between lines, in the font's units
    bool wordWrap = true;
};

// One glyph placed: the top-left corner of its region and the scale it is drawn at.
struct CharLocation {
    const BitmapChar* ch = nullptr;
    double x = 0, y = 0, scale = 1;
};

struct TextLayoutResult {
    std::vector<CharLocation> chars;
    double size = 0;  // the size used, after any shrinking
    int lines = 0;
    // The drawn glyphs' extent (left, top, right, bottom); all 0 without glyphs.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Whether the text fitted the box without breaking a word.
    bool fits = true;
};

class TextLayout final {
public:
    TextLayout() = delete;

    static constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();

    // `width` and `height` are the box in points; UNBOUNDED lays out without that limit.
    static TextLayoutResult arrange(const BitmapFont& font, std::string_view text, double width, double height,
                                    const TextLayoutOptions& options);
};

}  // namespace rt
