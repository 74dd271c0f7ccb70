// The bitmap fonts that texts use by name.
#pragma once

#include <memory>
#include <string>

namespace rt {

class BitmapFont;

class BitmapFontRegistry final {
public:
    BitmapFontRegistry() = delete;

    // Under `name`, or the font's own name when `name` is empty; replaces a font of that name.
    static void registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name = "");
    // None when no font has that name.
    static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);
    static void unregisterBitmapFont(const std::string& name);
};

}  // namespace rt
