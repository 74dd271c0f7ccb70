// Device fonts: whether a font family is present, and the first present one of a list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lib {

class FontUtils final {
public:
    FontUtils() = delete;

    // Gives the names of the fonts the device has.
    using FontLister = std::function<std::vector<std::string>()>;

    // True when a font of exactly that name (letter case included) is in the font list. The
    // first call reads the list and keeps it for the run, even when it is empty.
    static bool hasFont(std::string_view name);
    // The first name of `fonts` that hasFont accepts; else the last name; none for an empty list.
    static std::optional<std::string> getFirstSupported(const std::vector<std::string>& fonts);

    // The runtime's font list: its embedded fonts, then the family names fontconfig knows.
    static std::vector<std::string> deviceFonts();

    // Replaces the source of the font list (nullptr: deviceFonts) and forgets the list read so
    // far, so the next hasFont reads it again. For tests.
    static void setFontLister(FontLister lister);
};

}  // namespace lib
