/*
 * Answers font queries from one list that is read when first needed and then kept for the process.
 * A replaceable lister supplies the list, with the runtime's own enumeration as the default.
 */
#include "lib/utils/FontUtils.h"

#include <algorithm>
#include <utility>

#include "runtime/text/DeviceFonts.h"

namespace lib {

namespace {

FontUtils::FontLister& fontLister() {
    static FontUtils::FontLister lister;
    return lister;
}

// FONTS_ENUMERATED: the font list, read on the first hasFont.
std::optional<std::vector<std::string>>& fontsEnumerated() {
    static std::optional<std::vector<std::string>> fonts;
    return fonts;
}

}  // namespace

bool FontUtils::hasFont(std::string_view name) {
    auto& fonts = fontsEnumerated();
    // The optional tells "not read yet" from "read and empty", so an empty list is not read again.
    if (!fonts) fonts = fontLister() ? fontLister()() : deviceFonts();
    return std::find(fonts->begin(), fonts->end(), name) != fonts->end();
}

std::optional<std::string> FontUtils::getFirstSupported(const std::vector<std::string>& fonts) {
    for (const auto& name : fonts)
        if (hasFont(name)) return name;
    if (fonts.empty()) return std::nullopt;
    // The last name serves as the default even though hasFont refused it.
    return fonts.back();
}

std::vector<std::string> FontUtils::deviceFonts() {
    return rt::DeviceFonts::enumerate();
}

void FontUtils::setFontLister(FontLister lister) {
    fontLister() = std::move(lister);
    fontsEnumerated().reset();
}

}  // namespace lib
