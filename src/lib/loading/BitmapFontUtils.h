// Rewrites bitmap-font descriptors: scales their pixel metrics and adjusts letter spacing.
// Each operation works on a copy, except where adjustXML says otherwise.
#pragma once

#include <memory>

#include "lib/loading/XmlDocument.h"
#include "runtime/Value.h"

namespace lib {

class BitmapFontUtils final {
public:
    BitmapFontUtils() = delete;

    // Every size attribute ("size", "lineHeight", "scaleW", "scaleH", "x", "y", "width",
    // "height", "xoffset", "yoffset", "xadvance", "amount") at any depth becomes its whole
    // number times scale, rounded down. A value that is not a number is left as it is.
    static std::shared_ptr<XmlDocument> scaleFontXML(const XmlDocument& xml, double scale);
    // Adds xadvance to each non-empty "xadvance" of a "char"; with ignoreWhiteSpaces, not to
    // the space (id 32) and the tab (id 9).
    static std::shared_ptr<XmlDocument> adjustXAdvanceFontXML(const XmlDocument& xml, int xadvance,
                                                             bool ignoreWhiteSpaces = true);
    // Adds yoffset to each non-empty "yoffset" of a "char".
    static std::shared_ptr<XmlDocument> adjustYOffsetFontXML(const XmlDocument& xml, int yoffset);
    // Options `xadvance`, `yoffset` and `spaceWidth`; without options the descriptor itself.
    // The space width is written into the given descriptor when neither adjustment ran.
    static std::shared_ptr<XmlDocument> adjustXML(const std::shared_ptr<XmlDocument>& xml,
                                                  const rt::Value& options);
};

}  // namespace lib
