// A style record for Text, with an optional fallback style for texts the main bitmap font
// cannot draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/text/TextField.h"

namespace lib {

struct TextSettings {
    TextSettings(std::string font = "Arial", double size = 18, std::uint32_t color = 0x333333, bool bold = false,
                 rt::HAlign hAlign = rt::HAlign::Center, rt::VAlign vAlign = rt::VAlign::Center,
                 bool autoScale = true, rt::AutoSize autoSize = rt::AutoSize::None, bool autoBatchable = true)
        : font(std::move(font)),
          size(size),
          color(color),
          bold(bold),
          hAlign(hAlign),
          vAlign(vAlign),
          autoScale(autoScale),
          autoSize(autoSize),
          autoBatchable(autoBatchable) {}

    std::string font;
    double size;
    std::uint32_t color;
    bool bold;
    rt::HAlign hAlign;
    rt::VAlign vAlign;
    bool autoScale;
    rt::AutoSize autoSize;
    bool autoBatchable;
    bool autoFill = false;
    std::uint32_t maxWidth = 0, maxHeight = 0;
    // 0 leaves the field's size alone (height falls back to `size`).
    int width = 0, height = 0;
    std::shared_ptr<TextSettings> fallback;

    // A deep copy: the fallback is copied too.
    TextSettings clone() const;
    bool autoSizeH() const { return autoSize == rt::AutoSize::Horizontal || autoSize == rt::AutoSize::BothDirections; }
    bool autoSizeV() const { return autoSize == rt::AutoSize::Vertical || autoSize == rt::AutoSize::BothDirections; }
    // Auto-scale is then on exactly when nothing auto-sizes.
    void setAutoSizeH(bool on);
    void setAutoSizeV(bool on);
    // The auto-size that follows the text along the axes given.
    static rt::AutoSize autoSizeOf(bool horizontal, bool vertical);
};

}  // namespace lib
