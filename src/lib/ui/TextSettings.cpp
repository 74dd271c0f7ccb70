/*
 * Copies a style record down its whole chain of fallbacks, and folds two per-axis switches into
 * one auto-size value that decides auto-scale.
 */
#include "lib/ui/TextSettings.h"

namespace lib {

TextSettings TextSettings::clone() const {
    TextSettings copy = *this;
    if (fallback) copy.fallback = std::make_shared<TextSettings>(fallback->clone());
    return copy;
}

rt::AutoSize TextSettings::autoSizeOf(bool h, bool v) {
    return h && v ? rt::AutoSize::BothDirections : h ? rt::AutoSize::Horizontal : v ? rt::AutoSize::Vertical : rt::AutoSize::None;
}

void TextSettings::setAutoSizeH(bool on) {
    // The other axis keeps its state: switching horizontal on over Vertical gives BothDirections.
    autoSize = autoSizeOf(on, autoSizeV());
    autoScale = autoSize == rt::AutoSize::None;
}

void TextSettings::setAutoSizeV(bool on) {
    autoSize = autoSizeOf(autoSizeH(), on);
    autoScale = autoSize == rt::AutoSize::None;
}

}  // namespace lib
