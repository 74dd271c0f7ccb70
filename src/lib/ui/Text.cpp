/*
 * Extends a text field so that each new text settles batching, font style and, with auto-fill on,
 * the box size. setText() keeps an order: the style is chosen before the text is set, and fill()
 * measures afterwards. Its redraw() hands the drawing to a renderer when there is one.
 */
#include "lib/ui/Text.h"

#include <cmath>

#include "lib/ui/DisplayUtils.h"
#include "lib/ui/TextRenderer.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/Utf8.h"

namespace lib {

namespace {

constexpr std::size_t BATCH_BELOW = 10;
constexpr std::uint32_t WHITE = 0xFFFFFF;

}  // namespace

Text::Text(double width, double height, const std::string& text, const std::string& fontName, double fontSize,
           std::uint32_t color, bool bold)
    : rt::TextField(width, height, text, fontName, fontSize, color, bold), lastColor_(color) {
    setAutoScale(true);
    if (isBitmapFont()) {
        setFontSize(-1);
        setColor(WHITE);
    }
    if (RENDERER_CLASS) renderer_ = RENDERER_CLASS();
}

void Text::setColor(std::uint32_t rgb) {
    rt::TextField::setColor(rgb);
    lastColor_ = rgb;
}

void Text::setSettings(const TextSettings& s) {
    settings_ = s.clone();
    setFontName(s.font);
    setFontSize(s.size);
    setColor(s.color);
    setBold(s.bold);
    setHAlign(s.hAlign);
    setVAlign(s.vAlign);
    setAutoScale(s.autoScale);
    setAutoSize(s.autoSize);
    setAutoBatchable(s.autoBatchable);
    setAutoFill(s.autoFill);
    maxWidth = s.maxWidth;
    maxHeight = s.maxHeight;
    if (s.width != 0) rt::TextField::setWidth(s.width);
    // Without an explicit height the font size serves: size 24 and height 0 give a box 24 high.
    if (s.height != 0)
        rt::TextField::setHeight(s.height);
    else if (s.size != 0)
        rt::TextField::setHeight(s.size);
    if (isBitmapFont()) {
        setFontSize(-1);
        setColor(WHITE);
    }
}

void Text::applyStyle(const TextSettings& style) {
    setFontName(style.font);
    // The font name must be set first, since this asks about the new font.
    const bool bitmap = isBitmapFont();
    setFontSize(bitmap ? -1 : style.size);
    // The base setter leaves lastColor_ alone, so switching styles does not overwrite the
    // remembered colour.
    rt::TextField::setColor(bitmap ? lastColor_ : style.color);
    setBold(style.bold);
}

bool Text::lacksGlyph(const std::string& text) const {
    const auto font = rt::TextField::getBitmapFont(fontName());
    // A font not registered as a bitmap font never triggers the fallback.
    if (!font) return false;
    for (char32_t c : rt::decodeUtf8(text))
        if (!font->hasChar(c)) return true;
    return false;
}

void Text::updateBatchable(const std::string& text) {
    // Length counts code points, not bytes: nine may batch, ten may not.
    setBatchable(autoBatchable_ && rt::decodeUtf8(text).size() < BATCH_BELOW);
}

void Text::setText(const std::string& text) {
    if (text == this->text()) return;
    updateBatchable(text);
    if (!text.empty() && settings_ && settings_->fallback) {
        // Going back to the main style first makes the glyph test ask the main font; otherwise one
        // fallback would stick.
        if (fontName() == settings_->fallback->font) applyStyle(*settings_);
        if (lacksGlyph(text)) applyStyle(*settings_->fallback);
    }
    rt::TextField::setText(text);
    if (autoFill_) fill();
}

void Text::fill() {
    // Saved once, since later runs would find the values set below instead of the caller's.
    if (!rememberedAutoSize_) {
        rememberedAutoSize_ = autoSize();
        rememberedAutoScale_ = autoScale();
    }
    setAutoSize(rt::AutoSize::BothDirections);
    setAutoScale(false);
    redraw();
    if (boxWidth() > maxWidth) {
        setAutoSize(rt::AutoSize::Vertical);
        rt::TextField::setWidth(maxWidth);
        redraw();
    }
    if (boxHeight() > maxHeight) {
        setAutoSize(rt::AutoSize::None);
        setAutoScale(true);
        rt::TextField::setHeight(maxHeight);
        redraw();
    }
}

void Text::setAutoBatchable(bool on) {
    autoBatchable_ = on;
    updateBatchable(text());
}

void Text::setAutoFill(bool on) {
    autoFill_ = on;
    if (on || !rememberedAutoSize_) return;
    setAutoSize(*rememberedAutoSize_);
    setAutoScale(rememberedAutoScale_);
    rememberedAutoSize_.reset();
}

bool Text::autoSizeH() const { return autoSize() == rt::AutoSize::Horizontal || autoSize() == rt::AutoSize::BothDirections; }
bool Text::autoSizeV() const { return autoSize() == rt::AutoSize::Vertical || autoSize() == rt::AutoSize::BothDirections; }

void Text::setAutoSizeH(bool on) {
    setAutoSize(TextSettings::autoSizeOf(on, autoSizeV()));
    setAutoScale(autoSize() == rt::AutoSize::None);
}

void Text::setAutoSizeV(bool on) {
    setAutoSize(TextSettings::autoSizeOf(autoSizeH(), on));
    setAutoScale(autoSize() == rt::AutoSize::None);
}

void Text::centerPivot() {
    setPivotX(DisplayUtils::half(width()));
    setPivotY(DisplayUtils::half(height()));
}

void Text::redraw() {
    // The renderer gets the ordinary redraw as a callback and decides whether to run it.
    if (renderer_)
        renderer_->draw(*this, [this] { rt::TextField::redraw(); });
    else
        rt::TextField::redraw();
}

rt::Rectangle Text::calculateArea() {
    // Unbounded along the axes that auto-size; laid out from the left and top.
    const double scale = scaleX();
    // A scratch field measures at this field's scale: at scale 2, a 100 by 30 box with size 16
    // becomes 200 by 60 with size 32. A bitmap font keeps its size.
    rt::TextField measure(boxWidth() * scale, boxHeight() * scale, "", fontName(), fontSize(), color(), bold());
    const bool bitmap = isBitmapFont();
    if (!bitmap && fontSize() > 0) measure.setFontSize(fontSize() * scale);
    measure.setItalic(italic());
    measure.setUnderline(underline());
    measure.setKerning(kerning());
    measure.setLeading(leading());
    measure.setHAlign(rt::HAlign::Left);
    measure.setVAlign(rt::VAlign::Top);
    measure.setAutoSize(autoSize());
    measure.setAutoScale(bitmap && autoScale());
    measure.setIsHtmlText(isHtmlText());
    measure.setText(text());
    const rt::Rectangle b = measure.textBounds();
    measure.dispose();
    if (bitmap) return rt::Rectangle(0, 0, b.x + b.width, b.y + b.height);
    // Margins are added before rounding up: 40.2 by 18.5 gives 46 by 23.
    return rt::Rectangle(0, 0, std::ceil(b.width + 5), std::ceil(b.height + 4));
}

}  // namespace lib
