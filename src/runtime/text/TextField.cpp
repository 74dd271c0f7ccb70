/*
 * Shows a text either as glyph quads in a batch or as one image of the rendered text. Setters only
 * mark the field as changed; redraw() lays it out later, when it is drawn or measured, and picks
 * the path by asking the bitmap font registry. Each path has its own child, glyphs_ or image_, and
 * hides the other's. Under auto-size the layout writes width_ and height_ itself, so whatever
 * reads the box must run a pending redraw() first.
 */
#include "runtime/text/TextField.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/display/Image.h"
#include "runtime/display/Painter.h"
#include "runtime/display/QuadBatch.h"
#include "runtime/display/Texture.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/BitmapFontRegistry.h"
#include "runtime/text/DeviceTextCache.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

// The character of an entity's name ("lt", "#38", "#x26"), or 0 when it names none.
char32_t entity(const std::string& name) {
    // Names match exactly, in lower case only.
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    if (name.size() < 2 || name[0] != '#') return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    // Seven digits at most keep the sum below from overflowing: even seven hex digits need only 28
    // bits.
    if (digits.empty() || digits.size() > 7) return 0;
    char32_t cp = 0;
    for (char c : digits) {
        // A letter in a decimal number gives -1, and the whole entity is then refused.
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        if (d < 0) return 0;
        // "#x26" gives 2, then 2 * 16 + 6 = 38, the ampersand.
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    // Zero, surrogates and values past the end of Unicode name no character.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return cp;
}

bool autoWidth(AutoSize a) { return a == AutoSize::Horizontal || a == AutoSize::BothDirections; }
bool autoHeight(AutoSize a) { return a == AutoSize::Vertical || a == AutoSize::BothDirections; }

}  // namespace

// Negative sizes become 0 and only the low 24 bits of the colour are kept.
TextField::TextField(double width, double height, std::string text, std::string fontName, double fontSize,
                     std::uint32_t color, bool bold)
    : width_(std::max(0.0, width)),
      height_(std::max(0.0, height)),
      text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color & 0xFFFFFF),
      bold_(bold) {}

TextField::~TextField() = default;

void TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    BitmapFontRegistry::registerBitmapFont(std::move(font), name);
}

void TextField::unregisterBitmapFont(const std::string& name) {
    BitmapFontRegistry::unregisterBitmapFont(name);
}

std::shared_ptr<BitmapFont> TextField::getBitmapFont(const std::string& name) {
    return BitmapFontRegistry::getBitmapFont(name);
}

double TextField::boxWidth() {
    // A fixed box does not depend on the text, so its layout can wait until drawing.
    if (requiresRedraw_ && autoSize_ != AutoSize::None) redraw();
    return width_;
}

double TextField::boxHeight() {
    if (requiresRedraw_ && autoSize_ != AutoSize::None) redraw();
    return height_;
}

// Along an auto-sized axis the value lasts only until the next redraw() writes the text's extent
// over it.
void TextField::setWidth(double w) {
    if (w == width_) return;
    width_ = std::max(0.0, w);
    changed();
}

void TextField::setHeight(double h) {
    if (h == height_) return;
    height_ = std::max(0.0, h);
    changed();
}

void TextField::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    changed();
}

// Storing an equal value leaves the layout valid, so callers may set properties every frame
// without causing work.
#define TEXTFIELD_SETTER(Name, field, Type) \
    void TextField::Name(Type v) {          \
        if (field == v) return;             \
        field = v;                          \
        changed();                          \
    }
TEXTFIELD_SETTER(setFontSize, fontSize_, double)
TEXTFIELD_SETTER(setBold, bold_, bool)
TEXTFIELD_SETTER(setItalic, italic_, bool)
TEXTFIELD_SETTER(setUnderline, underline_, bool)
TEXTFIELD_SETTER(setHAlign, hAlign_, HAlign)
TEXTFIELD_SETTER(setVAlign, vAlign_, VAlign)
TEXTFIELD_SETTER(setAutoScale, autoScale_, bool)
TEXTFIELD_SETTER(setAutoSize, autoSize_, AutoSize)
TEXTFIELD_SETTER(setKerning, kerning_, bool)
TEXTFIELD_SETTER(setLeading, leading_, double)
TEXTFIELD_SETTER(setIsHtmlText, isHtmlText_, bool)
#undef TEXTFIELD_SETTER

void TextField::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    changed();
}

void TextField::setColor(std::uint32_t rgb) {
    // Masked before comparing, so 0xFF112233 and 0x112233 count as the same colour.
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    changed();
}

bool TextField::isBitmapFont() const {
    return BitmapFontRegistry::getBitmapFont(fontName_) != nullptr;
}

Rectangle TextField::textBounds() {
    if (requiresRedraw_) redraw();
    return textBounds_;
}

void TextField::redraw() {
    // Cleared first, so that measuring the field during the layout does not start another
    // redraw().
    requiresRedraw_ = false;
    const std::string text = isHtmlText_ ? plainText(text_) : text_;
    // The registry is asked at each redraw, so a font registered under this name after a layout
    // shows from the next one.
    if (auto font = BitmapFontRegistry::getBitmapFont(fontName_)) {
        // The other path's child is hidden and not removed, ready for use if the font name changes
        // back.
        if (image_) image_->setVisible(false);
        drawBitmapText(*font, text);
    } else {
        if (glyphs_) glyphs_->setVisible(false);
        drawDeviceText(text);
    }
}

void TextField::drawBitmapText(const BitmapFont& font, const std::string& text) {
    if (!glyphs_) {
        glyphs_ = std::make_shared<QuadBatch>();
        addChild(glyphs_);
    }
    glyphs_->setVisible(true);
    // The batch is refilled from nothing at each layout; without this the old glyphs would stay.
    glyphs_->reset();
    TextLayoutOptions o;
    o.size = fontSize_;
    o.hAlign = hAlign_;
    // A box that takes its height from the text leaves no room to align in.
    o.vAlign = autoHeight(autoSize_) ? VAlign::Top : vAlign_;
    o.autoScale = autoScale_;
    o.kerning = kerning_;
    o.leading = leading_;
    // When the width follows the text, only its own line breaks start new lines.
    o.wordWrap = !autoWidth(autoSize_);
    const double boxHeight = autoHeight(autoSize_) ? TextLayout::UNBOUNDED : height_;
    TextLayoutResult r;
    if (autoWidth(autoSize_)) {
        // The box takes the widest line; the other lines align within it.
        TextLayoutOptions left = o;
        // The first pass only measures, as an unbounded width has no centre or right edge. If
        // there are more lines, a second pass aligns them in the width found: centred lines of 80
        // and 50 make a box of 80, and the short one starts at 15. A single line already fills its
        // box.
        left.hAlign = HAlign::Left;
        r = TextLayout::arrange(font, text, TextLayout::UNBOUNDED, boxHeight, left);
        width_ = r.right;
        if (o.hAlign != HAlign::Left && r.lines > 1) r = TextLayout::arrange(font, text, width_, boxHeight, o);
    } else {
        r = TextLayout::arrange(font, text, width_, boxHeight, o);
    }
    if (autoHeight(autoSize_)) height_ = r.bottom;

    // The casts keep the low byte: 0x336699 >> 8 is 0x3366, which leaves 0x66 for green.
    const auto red = static_cast<std::uint8_t>(color_ >> 16), green = static_cast<std::uint8_t>(color_ >> 8),
               blue = static_cast<std::uint8_t>(color_);
    for (const CharLocation& loc : r.chars) {
        // A glyph without a texture adds no quad but still counts in the text's bounds.
        const Texture* texture = loc.ch->texture.get();
        if (!texture) continue;
        const float x0 = static_cast<float>(loc.x), y0 = static_cast<float>(loc.y);
        const float x1 = static_cast<float>(loc.x + loc.ch->width * loc.scale);
        const float y1 = static_cast<float>(loc.y + loc.ch->height * loc.scale);
        float u[4], v[4];
        texture->texCoords(u, v);
        Vertex quad[4];
        // Corners run top left, top right, bottom left, bottom right; u and v are paired with them
        // by index.
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            quad[i].x = xs[i], quad[i].y = ys[i], quad[i].u = u[i], quad[i].v = v[i];
            quad[i].r = red, quad[i].g = green, quad[i].b = blue;
        }
        glyphs_->addVertices(texture, TextureSmoothing::Bilinear, BlendMode::Auto, quad);
    }
    textBounds_ = r.chars.empty() ? Rectangle() : Rectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TextField::drawDeviceText(const std::string& text) {
    DeviceTextStyle style;
    style.font = fontName_;
    // A negative size asks for a bitmap font's own size, which a device font does not have.
    style.size = fontSize_ < 0 ? 12 : fontSize_;
    style.color = color_;
    style.bold = bold_, style.italic = italic_, style.underline = underline_;
    style.hAlign = hAlign_;
    // At least 1, because 0 would switch wrapping off in a very narrow box.
    style.wrapWidth = autoWidth(autoSize_) ? 0 : std::max(1, static_cast<int>(width_));
    DeviceTextResult r = DeviceTextCache::shared().render(text, style);
    // Auto-scale: one point smaller at a time until the text fits the box.
    while (r && autoScale_ && autoSize_ == AutoSize::None && style.size > 1 &&
           (r.image->width > width_ || r.image->height > height_)) {
        // From 14.5 the next sizes are 13, 12 and so on down to 1, where the loop ends whether the
        // text fits or not. Each step is a render() through the shared cache, so repeating the
        // search can reuse its images.
        style.size = std::max(1.0, std::floor(style.size) - 1);
        r = DeviceTextCache::shared().render(text, style);
    }
    if (!r || !r.image->texture) {
        // Nothing to draw: an empty text, or one the renderer refused.
        if (image_) image_->setVisible(false);
        textBounds_ = Rectangle();
        if (autoWidth(autoSize_)) width_ = 0;
        if (autoHeight(autoSize_)) height_ = 0;
        return;
    }
    const double w = r.image->width, h = r.image->height;
    if (autoWidth(autoSize_)) width_ = w;
    if (autoHeight(autoSize_)) height_ = h;
    // Created by the first text that has pixels, then reused with a new texture.
    if (!image_) {
        image_ = std::make_shared<Image>(r.image->texture);
        addChild(image_);
    }
    image_->setTexture(r.image->texture);
    // The new texture may differ in size from the last one.
    image_->readjustSize();
    image_->setVisible(true);
    // Whole pixels keep the glyphs sharp.
    const double x = hAlign_ == HAlign::Left ? 0 : hAlign_ == HAlign::Center ? std::floor((width_ - w) / 2) : width_ - w;
    const VAlign va = autoHeight(autoSize_) ? VAlign::Top : vAlign_;
    // A text of 21 in a box of 50 starts at 14. One taller than its box gets a negative offset, so
    // it sticks out above and below when centred.
    const double y = va == VAlign::Top ? 0 : va == VAlign::Center ? std::floor((height_ - h) / 2) : height_ - h;
    image_->setPosition(x, y);
    textBounds_ = Rectangle(x, y, w, h);
}

// One pass over the bytes, copying those that are neither markup nor entities, which leaves UTF-8
// sequences whole. Decoded characters go straight to the output and are not scanned again, so an
// escaped '<' cannot open a tag.
std::string TextField::plainText(const std::string& html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string::npos) {
                // A '<' that is never closed is plain text, together with all that follows it.
                out.append(html, i, std::string::npos);
                break;
            }
            // Spaces and case are dropped before comparing, so "BR /" also breaks the line.
            // Attributes stay in the string, so a break tag with one is dropped like other tags.
            std::string tag;
            for (std::size_t k = i + 1; k < end; ++k)
                if (!std::isspace(static_cast<unsigned char>(html[k])))
                    tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k])));
            if (tag == "br" || tag == "br/") out += '\n';
            i = end + 1;
        } else if (c == '&') {
            const std::size_t end = html.find(';', i);
            // The limit leaves nine characters for the name, just enough for "#x" and seven
            // digits. It also keeps a lone '&' from pairing with a far-off ';'.
            const char32_t cp = end == std::string::npos || end - i > 10 ? 0 : entity(html.substr(i + 1, end - i - 1));
            if (cp) {
                appendUtf8(out, cp);
                i = end + 1;
            } else {
                // Only the '&' is consumed, so a tag or entity right after it is still recognised.
                out += '&';
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
    // The box follows an auto-sized text: lay it out first (a cache, not a visible change).
    if (requiresRedraw_ && autoSize_ != AutoSize::None) const_cast<TextField*>(this)->redraw();
    return boundsOfRect(Rectangle(0, 0, width_, height_), targetSpace);
}

DisplayObject* TextField::hitTest(const Point& local, bool forTouch) {
    // Visibility and touchability matter for touches only; other tests look at the box alone.
    if (forTouch && (!visible() || !touchable())) return nullptr;
    if (requiresRedraw_ && autoSize_ != AutoSize::None) redraw();
    // The whole box counts, blank parts too, and the field answers itself instead of its glyph or
    // image child.
    return Rectangle(0, 0, width_, height_).containsPoint(local) ? this : nullptr;
}

void TextField::render(Painter& painter) {
    // The children must be up to date before the base class draws them.
    if (requiresRedraw_) redraw();
    DisplayObjectContainer::render(painter);
}

void TextField::dispose() {
    // Both drawing paths create their child anew when they find it null.
    glyphs_.reset();
    image_.reset();
    DisplayObjectContainer::dispose();
}

}  // namespace rt
