// Device and embedded fonts: a family name to a font file through fontconfig. The families the
// game names resolve to shipped free fonts ("Arial" and "Verdana" to DejaVu Sans); embedded fonts
// are registered by name with their file; any family that is not installed falls back to
// DejaVu Sans, so a text always draws.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rt {

class DeviceFonts final {
public:
    DeviceFonts() = delete;

    static constexpr const char* FALLBACK_FAMILY = "DejaVu Sans";

    struct Match {
        std::string file;
        bool installed = false;  // false when the family fell back
        // Whether the face itself is bold or italic as asked; else the renderer makes it so. An
        // embedded font draws as its file is.
        bool faceBold = false, faceItalic = false;
    };

    // The font file for a family and style; none only when not even the fallback is found.
    static std::optional<Match> resolve(const std::string& family, bool bold = false, bool italic = false);
    // Makes `name` draw with the font file (an embedded font); replaces an earlier one.
    static void registerFont(const std::string& name, const std::string& file);
    // The file of the installed family and style, for registering an embedded font from it.
    static std::optional<std::string> installedFile(const std::string& family, bool bold = false,
                                                    bool italic = false);
    // The registered embedded names, then the family names fontconfig knows, each once.
    static std::vector<std::string> enumerate();
};

}  // namespace rt
