/*
 * Text goes through three forms here: styled runs, positioned pieces, and one texture drawn as a
 * quad. The setters only replace the runs and mark the layout stale. The size queries, link lookup
 * and drawing call layout() first, which rebuilds the pieces when the text or the field's size has
 * changed and drops the texture, so render paints again only after such a change. A piece names
 * its run by index, so the list it was laid out from and the lists it is later looked up in must
 * keep the same order and length.
 */
#include "runtime/overlay/OverlayTextField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "runtime/display/Renderer.h"
#include "runtime/display/Texture.h"
#include "runtime/text/DeviceFonts.h"
#include "runtime/text/Utf8.h"

namespace rt {
namespace {

// Pixels left free between the field's edge and its text. Layout and maxScrollV both subtract it
// on two sides, so they must share one value.
constexpr double kGutter = 2;

// Fonts opened once per family, size and style, for the process.
TTF_Font* openFont(const std::string& family, int size, bool bold, bool italic) {
    struct Fonts {
        std::map<std::tuple<std::string, int, bool, bool>, TTF_Font*> open;
        ~Fonts() {
            for (auto& [key, font] : open)
                if (font) TTF_CloseFont(font);
        }
    };
    // A font that cannot be found or opened is stored as null, so the search for it runs once. A
    // failed TTF_Init returns before the store and is tried again on the next call.
    static Fonts cache;
    auto& fonts = cache.open;
    auto key = std::make_tuple(family, size, bold, italic);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* font = nullptr;
    if (auto match = DeviceFonts::resolve(family, bold, italic)) {
        font = TTF_OpenFont(match->file.c_str(), std::max(1, size));
        // A face that lacks the style is made so by the renderer.
        if (font) TTF_SetFontStyle(font, (bold && !match->faceBold ? TTF_STYLE_BOLD : 0) |
                                             (italic && !match->faceItalic ? TTF_STYLE_ITALIC : 0));
    }
    fonts[key] = font;
    return font;
}

void appendCodePoint(std::string& out, unsigned long cp) {
    // Zero and values past the last Unicode code point add nothing, so "&#0;" decodes to empty
    // text.
    if (cp == 0 || cp > 0x10FFFF) return;
    appendUtf8(out, static_cast<char32_t>(cp));
}

// The value of attribute `name` in a tag's inside ("font color='#fff'"), or "".
std::string attribute(const std::string& tag, const std::string& name) {
    // The name is looked up in a lower-case copy and the value cut from the original, so a link
    // keeps its capitals. Lowering works byte by byte, which keeps positions equal in both
    // strings.
    std::string lower = tag;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t at = lower.find(name + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    if (at >= tag.size()) return {};
    const char quote = tag[at];
    // A quoted value runs to the same kind of quote, so the other kind may stand inside it;
    // without a closing quote it runs to the tag's end.
    if (quote == '"' || quote == '\'') {
        const std::size_t end = tag.find(quote, at + 1);
        return tag.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    const std::size_t end = tag.find_first_of(" \t>", at);
    return tag.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Takes what stands between '&' and ';'. A name it does not know comes back as it was written, so
// "foo" gives "&foo;".
std::string decodeEntity(const std::string& name) {
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() > 1 && name[0] == '#') {
        // For "#x41" the digits are "41" in base 16, which is 65, "A". At most eight digits pass,
        // so the number fits std::stoul even where unsigned long has 32 bits.
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits = name.substr(hex ? 2 : 1);
        if (!digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos &&
            digits.size() <= 8) {
            std::string out;
            appendCodePoint(out, std::stoul(digits, nullptr, hex ? 16 : 10));
            return out;
        }
    }
    return "&" + name + ";";
}

}  // namespace

std::vector<OverlayTextField::Run> OverlayTextField::parseHtml(const std::string& html, const OverlayTextFormat& format) {
    struct Style {
        bool bold, italic;
        std::uint32_t color;
        std::string href;
        std::string tag;
    };
    // The innermost open tag's style is on top. The bottom entry is the default format and stays
    // for the whole parse, so back() is valid however the tags are nested.
    std::vector<Style> stack{{format.bold, format.italic, format.color, "", ""}};
    std::vector<Run> runs;
    // A break is held back until the next run, which carries it as its lineBreak flag.
    bool pendingBreak = false;
    auto emit = [&](const std::string& text) {
        const Style& s = stack.back();
        // Text in an unchanged style joins the run before it: "a<u>b</u>" becomes the single run
        // "ab". A waiting break prevents this, since a break can only stand in front of a run.
        if (!pendingBreak && !runs.empty() && runs.back().bold == s.bold && runs.back().italic == s.italic &&
            runs.back().color == s.color && runs.back().href == s.href) {
            runs.back().text += text;
            return;
        }
        runs.push_back({text, s.bold, s.italic, s.color, s.href, pendingBreak});
        pendingBreak = false;
    };
    std::string text;
    auto flush = [&] {
        if (!text.empty()) emit(text);
        text.clear();
    };
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            // A '<' that is never closed is ordinary text, as is all that follows it, entities
            // included.
            if (end == std::string::npos) {
                text += html.substr(i);
                break;
            }
            // Text read so far belongs to the style in force before this tag, so it must go out
            // before the stack changes.
            flush();
            const std::string inside = html.substr(i + 1, end - i - 1);
            i = end + 1;
            const bool closing = !inside.empty() && inside[0] == '/';
            std::string name = inside.substr(closing ? 1 : 0);
            // Cutting at a blank or slash makes "br", "br/" and "br /" the same tag.
            name = name.substr(0, name.find_first_of(" \t/"));
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if (name == "br") {
                // A second break in a row needs a run of its own to show as a blank line:
                // "a<br><br>b" gives "a", an empty run with a break, then "b" with a break.
                if (pendingBreak) runs.push_back({"", stack.back().bold, stack.back().italic, stack.back().color, "", true});
                pendingBreak = true;
                continue;
            }
            if (name == "p") {
                if (closing) pendingBreak = !runs.empty();
                continue;
            }
            if (name != "b" && name != "i" && name != "font" && name != "a") continue;
            if (closing) {
                // Closes the innermost tag of that name along with those opened inside it: after
                // "<b><i>x</b>" both bold and italic are off. A closing tag with no partner
                // changes nothing, and entry 0 is not reached.
                for (std::size_t k = stack.size(); k-- > 1;)
                    if (stack[k].tag == name) {
                        stack.resize(k);
                        break;
                    }
                continue;
            }
            Style s = stack.back();
            s.tag = name;
            if (name == "b") s.bold = true;
            if (name == "i") s.italic = true;
            if (name == "font") {
                std::string color = attribute(inside, "color");
                if (!color.empty() && color[0] == '#') color = color.substr(1);
                // Only six hex digits, with or without '#', set a colour; anything else leaves the
                // enclosing one in force.
                if (color.size() == 6 && color.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                    s.color = static_cast<std::uint32_t>(std::stoul(color, nullptr, 16));
            }
            if (name == "a") s.href = attribute(inside, "href");
            stack.push_back(s);
        } else if (c == '&') {
            const std::size_t end = html.find(';', i);
            // With no ';' within ten bytes the '&' is plain text, as in "a & b". The longest valid
            // code point, "&#x10FFFF;", has its ';' nine bytes on and still fits.
            if (end == std::string::npos || end - i > 10) {
                text += c, ++i;
                continue;
            }
            text += decodeEntity(html.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // Line ends and tabs in the source become one space each; neighbouring spaces are not
            // merged.
            text += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
            ++i;
        }
    }
    flush();
    // A break with no text after it still makes a line, so it gets an empty run.
    if (pendingBreak) runs.push_back({"", stack.back().bold, stack.back().italic, stack.back().color, "", true});
    return runs;
}

OverlayTextField::OverlayTextField() = default;
OverlayTextField::~OverlayTextField() = default;

// Restyles the present runs too, overriding the bold, italic and colour that tags gave them; links
// and breaks stay. Font, size, alignment and margin need no copying because layout reads them from
// format_.
void OverlayTextField::setDefaultFormat(const OverlayTextFormat& format) {
    format_ = format;
    for (Run& r : runs_) r.bold = format.bold, r.italic = format.italic, r.color = format.color;
    dirty_ = true;
}

void OverlayTextField::setText(const std::string& text) {
    std::string oneLine;
    runs_.clear();
    std::size_t start = 0;
    // Plain text breaks lines at newlines only.
    while (true) {
        const std::size_t nl = text.find('\n', start);
        // "a\nb" gives "a" and then "b" with a forced break. Empty text still gives one empty run.
        runs_.push_back({text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), format_.bold,
                         format_.italic, format_.color, "", start > 0});
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    plain_ = text;
    dirty_ = true;
}

void OverlayTextField::setHtmlText(const std::string& html) {
    runs_ = parseHtml(html, format_);
    plain_.clear();
    // Each forced break is put back as a newline, so text() has the same lines as the runs.
    for (const Run& r : runs_) plain_ += (r.lineBreak ? "\n" : "") + r.text;
    dirty_ = true;
}

// Typed text goes at the end, or replaces everything while all is selected. It passes through
// setText, so styles and links from HTML are lost at the first edit.
void OverlayTextField::typeText(const std::string& utf8) {
    if (!editable_) return;
    setText((allSelected_ ? std::string() : plain_) + utf8);
    allSelected_ = false;
}

void OverlayTextField::deleteBack() {
    if (!editable_) return;
    // Removes one whole UTF-8 character: first the trailing continuation bytes, then the byte that
    // leads them. For "é", 0xA9 goes and then 0xC3. When all is selected the field is emptied
    // instead.
    std::string t = allSelected_ ? std::string() : plain_;
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    if (!t.empty()) t.pop_back();
    allSelected_ = false;
    setText(t);
}

// Masks a copy, so text() still returns what was typed. Runs keep their number and order, so a
// piece's index fits both lists.
std::vector<OverlayTextField::Run> OverlayTextField::shownRuns() const {
    if (!displayAsPassword) return runs_;
    std::vector<Run> masked = runs_;
    for (Run& r : masked) {
        std::size_t n = 0;
        // Counts the bytes that are not UTF-8 continuations, giving one star per code point and
        // not per byte.
        for (unsigned char ch : r.text) n += (ch & 0xC0) != 0x80;
        r.text.assign(n, '*');
    }
    return masked;
}

void OverlayTextField::layout() {
    if (!dirty_ && laidWidth_ == width && laidHeight_ == height) return;
    // These must be set before the work starts: maxScrollV(), used further down, calls layout()
    // again, and only this makes the inner call return at once.
    dirty_ = false, laidWidth_ = width, laidHeight_ = height;
    texture_.reset();
    pieces_.clear();
    textW_ = textH_ = 0;
    const std::vector<Run> runs = shownRuns();
    TTF_Font* base = openFont(format_.font, format_.size, false, false);
    if (!base) return;
    // The regular face sets the height of every line, so bold or italic runs do not change the
    // spacing.
    const double lineHeight = TTF_FontLineSkip(base);
    lineHeight_ = lineHeight;
    // A field 100 wide with a border and no margin leaves 100 - 4 - 4 = 92 pixels for text.
    const double avail = std::max(0.0, width - 2 * kGutter - (border ? 4 : 0) - format_.leftMargin);
    const bool wrap = multiline && wordWrap;
    std::vector<std::vector<Piece>> lines(1);
    std::vector<double> lineWidths(1, 0);
    auto newLine = [&] {
        lines.emplace_back();
        lineWidths.push_back(0);
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        // A single-line field ignores breaks and sets the runs one after another.
        if (run.lineBreak && multiline) newLine();
        TTF_Font* font = openFont(format_.font, format_.size, run.bold, run.italic);
        if (!font) continue;
        // Words and the spaces between them, each measured in the run's style.
        std::size_t i = 0;
        while (i < run.text.size()) {
            const bool space = run.text[i] == ' ';
            std::size_t j = i;
            while (j < run.text.size() && (run.text[j] == ' ') == space) ++j;
            const std::string token = run.text.substr(i, j - i);
            i = j;
            int w = 0, h = 0;
            TTF_SizeUTF8(font, token.c_str(), &w, &h);
            // With 92 pixels free, a line at 80 that ends in a 4-pixel space cannot take a word of
            // 20: the space is dropped, leaving 76, and the word opens the next line. A word that
            // is first on its line stays there whole, however wide it is.
            if (wrap && !space && !lines.back().empty() && lineWidths.back() + w > avail) {
                // Spaces that ended the wrapped line do not count.
                while (!lines.back().empty() && lines.back().back().text.find_first_not_of(' ') == std::string::npos) {
                    lineWidths.back() -= lines.back().back().w;
                    lines.back().pop_back();
                }
                newLine();
            }
            // The test on the run's break keeps spaces that follow a newline, so "a\n  b" stays
            // indented.
            if (space && wrap && lines.back().empty() && lines.size() > 1 && !run.lineBreak) continue;
            // x counts from the start of the line and y is a placeholder; both are settled once
            // the line's full width is known.
            lines.back().push_back({lineWidths.back(), 0, double(w), lineHeight, r, token});
            lineWidths.back() += w;
        }
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        double shift = 0;
        // With 92 pixels free, a line of 40 moves by 26 when centred and by 52 when set right.
        if (format_.align == OverlayTextFormat::Align::Center) shift = std::floor((avail - lineWidths[l]) / 2);
        if (format_.align == OverlayTextFormat::Align::Right) shift = avail - lineWidths[l];
        for (Piece& p : lines[l]) {
            p.x += kGutter + (border ? 2 : 0) + format_.leftMargin + shift;
            p.y = kGutter + l * lineHeight;
            pieces_.push_back(p);
        }
        textW_ = std::max(textW_, lineWidths[l]);
    }
    const bool anyText = std::any_of(runs.begin(), runs.end(), [](const Run& r) { return !r.text.empty(); });
    // Text without characters has no height and no lines, unless forced breaks made more than one
    // line.
    textH_ = anyText || lines.size() > 1 ? lines.size() * lineHeight : 0;
    lines_ = textH_ > 0 ? static_cast<int>(lines.size()) : 0;
    // Must come after lines_ and lineHeight_ are set, since maxScrollV() reads both.
    scrollV_ = std::clamp(scrollV_, 1, std::max(1, maxScrollV()));
    // Scrolling moves the pieces up by whole lines; rows that end up above the field are skipped
    // when painting.
    for (Piece& p : pieces_) p.y -= (scrollV_ - 1) * lineHeight;
    if (centerVertically) {
        // The gutter is taken off because each y already includes it: two 15-pixel lines in a
        // height of 100 move down 35 - 2 = 33, so the first starts at 35.
        const double down = std::floor((height - lines.size() * lineHeight) / 2) - kGutter;
        for (Piece& p : pieces_) p.y += down;
    }
}

int OverlayTextField::numLines() {
    layout();
    return lines_;
}

int OverlayTextField::maxScrollV() {
    layout();
    if (lineHeight_ <= 0) return 1;
    const int shown = std::max(1, static_cast<int>((height - 2 * kGutter) / lineHeight_));
    return std::max(1, lines_ - shown + 1);
}

// Takes any number; the next layout brings it into range, and until then scrollV() returns it as
// given.
void OverlayTextField::setScrollV(int line) {
    if (line == scrollV_) return;
    scrollV_ = line;
    dirty_ = true;
}

double OverlayTextField::textWidth() {
    layout();
    return textW_;
}

double OverlayTextField::textHeight() {
    layout();
    return textH_;
}

std::string OverlayTextField::linkAt(double stageX, double stageY) {
    layout();
    double ox = 0, oy = 0;
    // Adds up the positions of the field and its ancestors, to turn the stage point into the
    // field's own pixels.
    for (OverlayObject* o = this; o; o = o->parent()) ox += o->x, oy += o->y;
    const std::vector<Run>& runs = runs_;
    for (const Piece& p : pieces_) {
        if (runs[p.run].href.empty()) continue;
        const double px = stageX - ox, py = stageY - oy;
        if (px >= p.x && px < p.x + p.w && py >= p.y && py < p.y + p.h) return runs[p.run].href;
    }
    return {};
}

// The whole box is hit, with or without a background; the right and bottom edges belong to the
// neighbour.
bool OverlayTextField::hitsOwnContent(double px, double py) const {
    return px >= 0 && py >= 0 && px < width && py < height;
}

void OverlayTextField::render(Renderer& renderer, double ox, double oy, double parentAlpha) {
    if (!visible) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    const double fx = ox + x, fy = oy + y;
    if (background || border) {
        OverlayGraphics frame;
        if (border) {
            frame.beginFill(borderColor);
            frame.drawRect(0, 0, width, height);
        }
        frame.beginFill(background ? backgroundColor : 0, background ? 1 : 0);
        const double inset = border ? 2 : 0;
        // Laid over the border's full rectangle but 2 pixels smaller on each side, which leaves a
        // rim in the border's colour.
        if (background) frame.drawRect(inset, inset, width - 2 * inset, height - 2 * inset);
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        frame.tessellate(fx, fy, a, vertices, indices);
        renderer.drawTriangles(nullptr, TextureSmoothing::None, BlendMode::Normal, vertices.data(),
                               static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    }
    layout();
    // Rounded up so a fractional size keeps its last column and row. The bitmap is as large as the
    // field, so it also clips the text.
    const int w = static_cast<int>(std::ceil(width)), h = static_cast<int>(std::ceil(height));
    if (!texture_ && !pieces_.empty() && w > 0 && h > 0) {
        Bitmap pixels(w, h);
        const std::vector<Run> runs = shownRuns();
        for (const Piece& p : pieces_) {
            const Run& run = runs[p.run];
            if (p.text.find_first_not_of(' ') == std::string::npos) continue;
            TTF_Font* font = openFont(format_.font, format_.size, run.bold, run.italic);
            if (!font) continue;
            // The font is shared across the process, so the underline is added for this one
            // drawing and then removed, or other text in that font would be underlined too.
            const int style = TTF_GetFontStyle(font);
            TTF_SetFontStyle(font, style | (run.href.empty() ? 0 : TTF_STYLE_UNDERLINE));
            const SDL_Color color{Uint8(run.color >> 16), Uint8(run.color >> 8), Uint8(run.color), 255};
            SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, p.text.c_str(), color);
            TTF_SetFontStyle(font, style);
            if (!drawn) continue;
            // In this format each pixel is one 32-bit value with alpha in the top byte, as the
            // shifts below expect.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(drawn);
            if (!argb) continue;
            SDL_LockSurface(argb);
            for (int sy = 0; sy < argb->h; ++sy) {
                const int ty = static_cast<int>(p.y) + sy;
                if (ty < 0 || ty >= h) continue;
                // The pitch is in bytes and may include padding, so the row is found by bytes
                // before the cast.
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + sy * argb->pitch);
                for (int sx = 0; sx < argb->w; ++sx) {
                    const int tx = static_cast<int>(p.x) + sx;
                    if (tx < 0 || tx >= w || (row[sx] >> 24) == 0) continue;
                    // Glyphs of neighbouring pieces do not overlap much: the stronger alpha wins.
                    if ((pixels.pixel(tx, ty) >> 24) < (row[sx] >> 24)) pixels.setPixel(tx, ty, row[sx]);
                }
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
        // If no texture is made the field shows no text, and the next render tries again.
        if (auto made = Texture::fromBitmap(std::move(pixels))) texture_ = made.texture;
    }
    if (!texture_) return;
    float u[4], v[4];
    texture_->texCoords(u, v);
    const std::uint8_t alphaByte = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    Vertex quad[4];
    const float xs[4] = {float(fx), float(fx + w), float(fx), float(fx + w)};
    const float ys[4] = {float(fy), float(fy), float(fy + h), float(fy + h)};
    // White vertices leave the painted colours as they are; only alpha is applied here, so fading
    // needs no repaint.
    for (int k = 0; k < 4; ++k) quad[k] = {xs[k], ys[k], 255, 255, 255, alphaByte, u[k], v[k]};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    renderer.drawTriangles(texture_.get(), TextureSmoothing::None, BlendMode::Normal, quad, 4, indices, 6);
}

}  // namespace rt
