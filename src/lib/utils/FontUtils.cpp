#include "lib/utils/FontUtils.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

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
    if (!fonts) fonts = fontLister() ? fontLister()() : deviceFonts();
    return std::find(fonts->begin(), fonts->end(), name) != fonts->end();
}

std::optional<std::string> FontUtils::getFirstSupported(const std::vector<std::string>& fonts) {
    for (const auto& name : fonts)
        if (hasFont(name)) return name;
    if (fonts.empty()) return std::nullopt;
    return fonts.back();
}

std::vector<std::string> FontUtils::deviceFonts() {
    std::vector<std::string> names;
    // A configuration of our own, freed after the one reading (the library's shared default one
    // is never freed).
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                 &FcConfigDestroy);
    if (!config) return names;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                        &FcObjectSetDestroy);
    if (!pattern || !objects) return names;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
        FcFontList(config.get(), pattern.get(), objects.get()), &FcFontSetDestroy);
    if (!set) return names;
    std::set<std::string, std::less<>> seen;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // A font may carry several family names (localised ones, style families); each counts.
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            std::string name(reinterpret_cast<const char*>(family));
            if (seen.insert(name).second) names.push_back(std::move(name));
        }
    }
    return names;
}

void FontUtils::setFontLister(FontLister lister) {
    fontLister() = std::move(lister);
    fontsEnumerated().reset();
}

}  // namespace lib
