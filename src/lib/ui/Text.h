// A text field with style records, a fallback font for texts the main bitmap font cannot draw,
// auto-fill sizing within a maximum box, batching for short texts and a replaceable renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/ui/TextSettings.h"
#include "runtime/display/Rectangle.h"
#include "runtime/text/TextField.h"

namespace lib {

class TextRenderer;

class Text : public rt::TextField {
public:
    // When set, every new Text makes its own renderer with it.
    static inline std::function<std::shared_ptr<TextRenderer>()> RENDERER_CLASS;

    // A registered bitmap font is drawn at its own size and in its own colours.
    Text(double width, double height, const std::string& text = "", const std::string& fontName = "Arial",
         double fontSize = 16, std::uint32_t color = 0, bool bold = false);

    void setSettings(const TextSettings& settings);
    // With a fallback in the settings, a text the bitmap font lacks a glyph for switches to the
    // fallback style, and the next text returns to the main style first. The same text again
    // does nothing.
    void setText(const std::string& text);
    // Remembered as the last colour, which bitmap fonts keep across fallback switches.
    void setColor(std::uint32_t rgb);

    bool autoBatchable() const { return autoBatchable_; }
    void setAutoBatchable(bool on);
    bool autoFill() const { return autoFill_; }
    // Off restores the auto-size and auto-scale in force before auto-fill first ran.
    void setAutoFill(bool on);
    std::uint32_t maxWidth = 0, maxHeight = 0;

    bool autoSizeH() const;
    bool autoSizeV() const;
    void setAutoSizeH(bool on);
    void setAutoSizeV(bool on);

    void centerPivot();
    void redraw();
    // The rectangle at (0, 0) that the text needs.
    rt::Rectangle calculateArea();
    const std::shared_ptr<TextRenderer>& renderer() const { return renderer_; }

private:
    std::shared_ptr<TextRenderer> renderer_;
    std::optional<TextSettings> settings_;
    bool autoBatchable_ = true, autoFill_ = false;
    std::uint32_t lastColor_ = 0;
    std::optional<rt::AutoSize> rememberedAutoSize_;
    bool rememberedAutoScale_ = false;
    void applyStyle(const TextSettings& style);
    void updateBatchable(const std::string& text);
    bool lacksGlyph(const std::string& text) const;
    void fill();
};

}  // namespace lib
