/*
 * Turns a family name and style into a font file. resolve() asks the embedded fonts first, then
 * fontconfig through match(), under an alias if the family has one, and last the fallback family.
 * Fontconfig answers with its nearest font even when the family is missing, so callers decide by
 * the `installed` flag and not by having got a file.
 */
#include "runtime/text/DeviceFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <strings.h>

namespace rt {

namespace {

std::map<std::string, std::string>& embedded() {
    static std::map<std::string, std::string> fonts;
    return fonts;
}

const std::map<std::string, std::string>& aliases() {
    static const std::map<std::string, std::string> table = {{"Arial", DeviceFonts::FALLBACK_FAMILY},
                                                             {"Verdana", DeviceFonts::FALLBACK_FAMILY}};
    return table;
}

// Ties a fontconfig object to its release function, so that every early return below frees what
// was made before it.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// The file fontconfig picks for the family and style, and whether it is of that family.
std::optional<DeviceFonts::Match> match(const std::string& family, bool bold, bool italic) {
    // The default configuration that matching loads is released at exit.
    static const bool released = (std::atexit(FcFini), true);
    (void)released;
    Owned<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's rules and then the defaults must be filled in before FcFontMatch, which
    // expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Owned<FcPattern, FcPatternDestroy> found(FcFontMatch(nullptr, pattern.get(), &result));
    if (!found) return std::nullopt;
    FcChar8* file = nullptr;
    // The string belongs to `found`; Match takes a copy of it before the pattern is freed.
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    // These values stand when the found font does not state its weight or slant.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found.get(), FC_SLANT, 0, &slant);
    // A style that was not asked for counts as met. Bold asked and a regular face found gives
    // faceBold false; with bold not asked it is true whatever the face.
    DeviceFonts::Match m{reinterpret_cast<const char*>(file), false, !bold || weight >= FC_WEIGHT_BOLD,
                         !italic || slant != FC_SLANT_ROMAN};
    FcChar8* name = nullptr;
    // A font can carry several family names, and one equal to the request, ignoring case, is
    // enough.
    for (int n = 0; FcPatternGetString(found.get(), FC_FAMILY, n, &name) == FcResultMatch; ++n)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) m.installed = true;
    return m;
}

}  // namespace

std::optional<DeviceFonts::Match> DeviceFonts::resolve(const std::string& family, bool bold, bool italic) {
    // An embedded font wins over an installed one of the same name; the name must match exactly,
    // case included.
    if (auto it = embedded().find(family); it != embedded().end()) return Match{it->second, true, true, true};
    auto alias = aliases().find(family);
    auto m = match(alias == aliases().end() ? family : alias->second, bold, italic);
    if (m && m->installed) {
        // The file is of the alias's target and not of the family asked for, so it is reported as
        // a substitute.
        if (alias != aliases().end()) m->installed = false;
        return m;
    }
    // Also reached when the first match failed outright.
    auto fallback = match(FALLBACK_FAMILY, bold, italic);
    if (!fallback || !fallback->installed) return std::nullopt;
    fallback->installed = false;
    return fallback;
}

std::optional<std::string> DeviceFonts::installedFile(const std::string& family, bool bold, bool italic) {
    auto m = match(family, bold, italic);
    // No embedded fonts, aliases or fallback here: a substitute from fontconfig counts as not
    // found.
    if (!m || !m->installed) return std::nullopt;
    return m->file;
}

void DeviceFonts::registerFont(const std::string& name, const std::string& file) {
    embedded()[name] = file;
}

std::vector<std::string> DeviceFonts::enumerate() {
    std::vector<std::string> names;
    std::set<std::string, std::less<>> seen;
    // The set filters repeats while the vector keeps the order of discovery.
    for (const auto& [name, file] : embedded())
        if (seen.insert(name).second) names.push_back(name);
    // A configuration of our own, freed after the one reading (the library's shared default one
    // is never freed).
    Owned<FcConfig, FcConfigDestroy> config(FcInitLoadConfigAndFonts());
    // From here on a failure still returns the embedded names.
    if (!config) return names;
    // An empty pattern selects every font, and the object set limits each result to its family
    // names.
    Owned<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
    Owned<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!pattern || !objects) return names;
    Owned<FcFontSet, FcFontSetDestroy> set(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!set) return names;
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

}  // namespace rt
