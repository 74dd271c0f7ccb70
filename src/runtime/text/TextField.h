// A text in a box: drawn in a bitmap font registered under its font name (glyph quads in one
// batch, drawn in the same pass as images), otherwise rendered in a device or embedded font to a
// cached texture. The box is the field's bounds; the text is laid out again only when a
// property changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/text/TextLayout.h"

namespace rt {

class BitmapFont;
class Image;
class QuadBatch;

enum class AutoSize { None, Horizontal, Vertical, BothDirections };

class TextField : public DisplayObjectContainer {
public:
    // A white colour draws a bitmap font in its own colours; other colours tint it.
    TextField(double width, double height, std::string text = "", std::string fontName = "Arial",
              double fontSize = 12, std::uint32_t color = 0, bool bold = false);
    ~TextField() override;

    // The registry of bitmap fonts by name.
    static void registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name = "");
    static void unregisterBitmapFont(const std::string& name);
    static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);

    // The box (after laying out an auto-sized text); these set its size, not the scale.
    double boxWidth();
    double boxHeight();
    void setWidth(double w);
    void setHeight(double h);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name);
    // -1: a bitmap font's own size.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    bool bold() const { return bold_; }
    void setBold(bool v);
    bool italic() const { return italic_; }
    void setItalic(bool v);
    bool underline() const { return underline_; }
    void setUnderline(bool v);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign a);
    // Shrinks the text until it fits the box.
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool v);
    // The box follows the text along the given axes.
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool kerning() const { return kerning_; }
    void setKerning(bool v);
    double leading() const { return leading_; }
    void setLeading(double v);
    // Kept for callers; every text draws in the pass of the images around it either way.
    bool batchable() const { return batchable_; }
    void setBatchable(bool v) { batchable_ = v; }
    // The text holds the markup subset: <br> and <br/> break lines, other tags are dropped, and
    // &lt; &gt; &amp; &quot; &apos; &#n; &#xh; stand for their characters.
    bool isHtmlText() const { return isHtmlText_; }
    void setIsHtmlText(bool v);

    // Whether the font name is a registered bitmap font.
    bool isBitmapFont() const;
    // The area the drawn text covers, in the field's space.
    Rectangle textBounds();
    // Lays the text out now (otherwise done before it is drawn or measured).
    void redraw();

    // The text without markup, as drawn.
    static std::string plainText(const std::string& html);

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
    void render(Painter& painter) override;
    void dispose() override;

private:
    double width_, height_;
    std::string text_, fontName_;
    double fontSize_;
    std::uint32_t color_;
    bool bold_, italic_ = false, underline_ = false;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Center;
    bool autoScale_ = false;
    AutoSize autoSize_ = AutoSize::None;
    bool kerning_ = true;
    double leading_ = 0;
    bool batchable_ = false;
    bool isHtmlText_ = false;
    bool requiresRedraw_ = true;
    Rectangle textBounds_;
    std::shared_ptr<QuadBatch> glyphs_;
    std::shared_ptr<Image> image_;

    void changed() { requiresRedraw_ = true; }
    void drawBitmapText(const BitmapFont& font, const std::string& text);
    void drawDeviceText(const std::string& text);
};

}  // namespace rt
