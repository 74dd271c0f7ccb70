/*
 * Breaks a text into lines and places each glyph in a box. arrange() decodes the text and has a
 * Wrapper split it, repeating this at smaller sizes while auto-scale is on and the result does not
 * fit. Wrapping and alignment work in unscaled font units, with the box divided by the scale;
 * positions are multiplied by it only when a CharLocation is made. Glyphs are pointed to, not
 * copied, so the font must outlive the result.
 */
#include "runtime/text/TextLayout.h"

#include <algorithm>

#include "runtime/text/Utf8.h"

namespace rt {

namespace {

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }
bool isBreak(char32_t c) { return c == '\n' || c == '\r'; }

struct Placed {
    const BitmapChar* ch;
    double pen;  // the pen's x at this glyph, in font units
    // The drawn edge, not the advance: pen 10, offset 1 and width 8 give 19.
    double right() const { return pen + ch->xOffset + ch->width; }
};

struct Line {
    std::vector<Placed> glyphs;
    bool ink = false;  // holds a glyph that is not a space
    // Spaces at the end do not widen a line, so they do not shift centred or right-aligned text.
    double width() const {
        double w = 0;
        for (const auto& g : glyphs)
            if (!isSpace(g.ch->id)) w = std::max(w, g.right());
        return w;
    }
};

// Greedy wrapping of the code points into lines no wider than `maxWidth` font units.
class Wrapper {
public:
    Wrapper(const BitmapFont& font, double maxWidth, bool kerning, bool wordWrap)
        : font_(font), maxWidth_(maxWidth), kerning_(kerning), wordWrap_(wordWrap) {
        // line() relies on there being a line at all times.
        lines.emplace_back();
    }

    std::vector<Line> lines;
    bool overflow = false;  // a word was broken, or a glyph alone is wider than a line

    void run(const std::vector<char32_t>& text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const char32_t c = text[i];
            if (c == '\n') {
                newLine();
            } else if (c == '\r') {
                // In a "\r\n" pair the '\r' is passed over and the '\n' makes the one break.
                if (i + 1 >= text.size() || text[i + 1] != '\n') newLine();
            } else if (isSpace(c)) {
                // Spaces are placed without a width check. One the font lacks is skipped and moves
                // nothing.
                if (const BitmapChar* ch = font_.getChar(c)) place(ch);
            } else {
                std::size_t end = i;
                while (end < text.size() && !isSpace(text[end]) && !isBreak(text[end])) ++end;
                word(text, i, end);
                i = end;
                continue;
            }
            ++i;
        }
    }

private:
    const BitmapFont& font_;
    double maxWidth_;
    bool kerning_;
    bool wordWrap_;
    double pen_ = 0;
    const BitmapChar* prev_ = nullptr;

    Line& line() { return lines.back(); }

    void newLine() {
        lines.emplace_back();
        pen_ = 0;
        // The first glyph of a line is not kerned against the last one of the line before.
        prev_ = nullptr;
    }

    double place(const BitmapChar* ch) {
        // Kerning shifts the pen before the glyph is stored, the advance after it, ready for the
        // next glyph.
        if (kerning_ && prev_) pen_ += ch->kerning(prev_->id);
        line().glyphs.push_back({ch, pen_});
        if (!isSpace(ch->id)) line().ink = true;
        pen_ += ch->xAdvance;
        prev_ = ch;
        return line().glyphs.back().right();
    }

    // All the state that place() changes. A mark is good only for the line it was taken on, so
    // undo() has to come before newLine().
    struct Mark {
        std::size_t glyphs;
        bool ink;
        double pen;
        const BitmapChar* prev;
    };
    Mark mark() { return {line().glyphs.size(), line().ink, pen_, prev_}; }
    void undo(const Mark& m) {
        line().glyphs.resize(m.glyphs);
        line().ink = m.ink;
        pen_ = m.pen;
        prev_ = m.prev;
    }

    // Places text[begin, end); returns the right edge of its last drawn glyph.
    double placeRun(const std::vector<char32_t>& text, std::size_t begin, std::size_t end) {
        // The largest edge and not the last, since a wide glyph can reach past a narrow one after
        // it.
        double right = 0;
        for (std::size_t k = begin; k < end; ++k)
            if (const BitmapChar* ch = font_.getChar(text[k])) right = std::max(right, place(ch));
        return right;
    }

    void word(const std::vector<char32_t>& text, std::size_t begin, std::size_t end) {
        const Mark start = mark();
        const double right = placeRun(text, begin, end);
        if (right <= maxWidth_) return;
        // The word stays on its line and sticks out; the flag lets auto-scale try a smaller size.
        if (!wordWrap_) {
            overflow = true;
            return;
        }
        undo(start);
        // A line of nothing but spaces is not left; the word is broken on it, after the spaces.
        if (line().ink) {
            // The word goes to the next line, without the spaces before it.
            while (!line().glyphs.empty() && isSpace(line().glyphs.back().ch->id)) line().glyphs.pop_back();
            newLine();
            const Mark fresh = mark();
            if (placeRun(text, begin, end) <= maxWidth_) return;
            undo(fresh);
        }
        // Longer than a whole line: broken where it overflows, one glyph per line at least.
        for (std::size_t k = begin; k < end; ++k) {
            const BitmapChar* ch = font_.getChar(text[k]);
            if (!ch) continue;
            const Mark before = mark();
            // With a limit of 10 and glyphs 4 wide, "abcde" becomes "ab", "cd" and "e": the third
            // glyph would reach 12.
            if (place(ch) <= maxWidth_) continue;
            overflow = true;
            // A glyph too wide for an empty line stays there, as a new line would give it no more
            // room.
            if (before.ink) {
                undo(before);
                newLine();
                place(ch);
            }
        }
    }
};

}  // namespace

TextLayoutResult TextLayout::arrange(const BitmapFont& font, std::string_view text, double width, double height,
                                     const TextLayoutOptions& options) {
    TextLayoutResult result;
    const std::vector<char32_t> codes = decodeUtf8(text);
    double size = options.size < 0 ? font.size() : options.size;
    std::vector<Line> lines;
    double scale = 1;
    double blockHeight = 0;
    for (;;) {
        // A font of size 32 asked for at 16 has scale 0.5, so a box 100 wide holds 200 font units.
        scale = size / font.size();
        Wrapper wrapper(font, width / scale, options.kerning, options.wordWrap);
        if (!codes.empty()) wrapper.run(codes);
        lines = std::move(wrapper.lines);
        // The Wrapper starts with one line even without text, but an empty text counts as none.
        if (codes.empty()) lines.clear();
        const auto n = static_cast<double>(lines.size());
        // Leading goes between lines only: three lines of 20 with leading 2 make 64.
        blockHeight = n > 0 ? n * font.lineHeight() + (n - 1) * options.leading : 0;
        // The small margin absorbs rounding when the lines fill the height exactly.
        result.fits = !wrapper.overflow && blockHeight * scale <= height + 1e-9;
        if (result.fits || !options.autoScale || size <= 1) break;
        // The last step is cut to 1, as from 1.5, and the check above then ends the loop.
        size = std::max(1.0, size - 1);
    }
    result.size = size;
    result.lines = static_cast<int>(lines.size());

    const double boxWidth = width / scale, boxHeight = height / scale;
    double top = 0;
    // An unbounded height has no middle or bottom, so the text starts at 0; the width is treated
    // alike below.
    if (boxHeight != UNBOUNDED) {
        // A block of 64 in a box of 50 starts at -7 and sticks out equally at both ends.
        if (options.vAlign == VAlign::Center) top = (boxHeight - blockHeight) / 2;
        if (options.vAlign == VAlign::Bottom) top = boxHeight - blockHeight;
    }
    bool any = false;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        double left = 0;
        if (boxWidth != UNBOUNDED) {
            if (options.hAlign == HAlign::Center) left = (boxWidth - line.width()) / 2;
            if (options.hAlign == HAlign::Right) left = boxWidth - line.width();
        }
        const double lineTop = top + static_cast<double>(l) * (font.lineHeight() + options.leading);
        for (const Placed& g : line.glyphs) {
            // Glyphs without an area, such as most spaces, have already moved the pen, so leaving
            // them out shifts nothing.
            if (g.ch->width <= 0 || g.ch->height <= 0) continue;
            CharLocation loc{g.ch, (left + g.pen + g.ch->xOffset) * scale, (lineTop + g.ch->yOffset) * scale, scale};
            const double r = loc.x + g.ch->width * scale, b = loc.y + g.ch->height * scale;
            // The first glyph sets the bounds; starting from zeros would stretch them to the box's
            // corner.
            if (!any) {
                result.left = loc.x, result.top = loc.y, result.right = r, result.bottom = b;
                any = true;
            } else {
                result.left = std::min(result.left, loc.x), result.top = std::min(result.top, loc.y);
                result.right = std::max(result.right, r), result.bottom = std::max(result.bottom, b);
            }
            result.chars.push_back(loc);
        }
    }
    return result;
}

}  // namespace rt
