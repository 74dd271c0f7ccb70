/*
 * Keeps one process-wide map from name to shared font, so a font taken out or replaced lives on
 * while a caller still holds it.
 */
#include "runtime/text/BitmapFontRegistry.h"

#include <map>

#include "runtime/text/BitmapFont.h"

namespace rt {

namespace {

// Built at the first call, so registering works even during static initialisation.
std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>>& fonts() {
    static std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> registered;
    return registered;
}

}  // namespace

void BitmapFontRegistry::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    if (!font) return;
    // The font's own name must be read before the next line moves `font` away.
    const std::string key = name.empty() ? font->name() : name;
    fonts()[key] = std::move(font);
}

std::shared_ptr<BitmapFont> BitmapFontRegistry::getBitmapFont(const std::string& name) {
    auto it = fonts().find(name);
    return it == fonts().end() ? nullptr : it->second;
}

void BitmapFontRegistry::unregisterBitmapFont(const std::string& name) {
    fonts().erase(name);
}

}  // namespace rt
