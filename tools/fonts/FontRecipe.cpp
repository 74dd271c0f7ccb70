/*
 * Reads a font recipe from JSON and checks it strictly: unknown fields, wrong types and values out
 * of range are refused with a reason that names the field. load() fetches the text and puts the
 * path before the reason, while parse() works on text alone. The helpers colour, number and known
 * do the checks for single values and nested objects. `out` is filled step by step, so after a
 * failure it may hold part of a recipe.
 */
#include "fonts/FontRecipe.h"

#include <nlohmann/json.hpp>

#include "common/ContentFile.h"

namespace bmfont {

namespace {

using nlohmann::json;

// Converts each pair of hex digits to a channel from 0 to 1. "#FF8000" gives 255, 128 and 0, so
// about 1.0, 0.502 and 0.0.
bool colour(const json& value, FontRecipe::Colour& out, const std::string& field, std::string* reason) {
    auto bad = [&] {
        if (reason) *reason = field + ": a colour is \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    };
    if (!value.is_string()) return bad();
    std::string s = value.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return bad();
    // Alpha starts at 255, so the six-digit form is opaque; only the nine-character form reaches
    // the fourth entry.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        std::string byte = s.substr(1 + i * 2, 2);
        // Checked first because stoul would accept a sign or a leading space, and throws when it
        // finds no digits.
        if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return bad();
        v[i] = static_cast<unsigned>(std::stoul(byte, nullptr, 16));
    }
    out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
    return true;
}

bool number(const json& object, const char* key, double low, double high, double& out, std::string* reason,
            const std::string& prefix = "") {
    // at() throws for a missing key, so callers make sure the key exists before calling. Both
    // limits are inclusive.
    const json& v = object.at(key);
    if (!v.is_number() || v.get<double>() < low || v.get<double>() > high) {
        if (reason) *reason = prefix + key + ": a number from " + std::to_string(int(low)) + " to " + std::to_string(int(high));
        return false;
    }
    out = v.get<double>();
    return true;
}

// Requires exactly the given keys: the first loop refuses extra ones, the second missing ones.
bool known(const json& object, std::initializer_list<const char*> keys, const std::string& prefix, std::string* reason) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (auto k : keys) found = found || it.key() == k;
        if (!found) {
            if (reason) *reason = prefix + it.key() + ": unknown field";
            return false;
        }
    }
    for (auto k : keys)
        if (!object.contains(k)) {
            if (reason) *reason = prefix + k + ": missing";
            return false;
        }
    return true;
}

}  // namespace

bool FontRecipe::parse(const std::string& text, FontRecipe& out, std::string* reason) {
    // With exceptions turned off, a syntax error comes back as a discarded value and is handled
    // here together with JSON that is not an object.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        if (reason) *reason = "not a JSON object";
        return false;
    }
    // Starts from defaults, so a recipe object that is used again keeps no outline, shadow or
    // characters from an earlier parse.
    out = FontRecipe{};
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "size" && it.key() != "fill" && it.key() != "outline" && it.key() != "shadow" &&
            it.key() != "chars") {
            if (reason) *reason = it.key() + ": unknown field";
            return false;
        }
    if (!root.contains("size") || !root.contains("fill")) {
        if (reason) *reason = root.contains("size") ? "fill: missing" : "size: missing";
        return false;
    }
    double size = 0;
    if (!number(root, "size", 6, 256, size, reason)) return false;
    // The fraction is cut off, not rounded: a size of 24.9 becomes 24.
    out.size = static_cast<int>(size);
    const json& fill = root["fill"];
    if (fill.is_array()) {
        if (fill.size() != 2) {
            if (reason) *reason = "fill: one colour or a list of two (top, bottom)";
            return false;
        }
        if (!colour(fill[0], out.fillTop, "fill", reason) || !colour(fill[1], out.fillBottom, "fill", reason)) return false;
    } else {
        if (!colour(fill, out.fillTop, "fill", reason)) return false;
        // A single colour becomes a gradient with equal ends, so the font builder needs no
        // separate case for it.
        out.fillBottom = out.fillTop;
    }
    if (root.contains("outline")) {
        const json& o = root["outline"];
        if (!o.is_object() || !known(o, {"width", "color"}, "outline.", reason)) {
            // known() has already given its own reason for a bad field, so the general text is set
            // only when the value is no object at all.
            if (reason && !o.is_object()) *reason = "outline: an object with width and color";
            return false;
        }
        if (!number(o, "width", 0.5, 16, out.outlineWidth, reason, "outline.") ||
            !colour(o["color"], out.outline, "outline.color", reason))
            return false;
    }
    if (root.contains("shadow")) {
        const json& s = root["shadow"];
        if (!s.is_object() || !known(s, {"x", "y", "color"}, "shadow.", reason)) {
            if (reason && !s.is_object()) *reason = "shadow: an object with x, y and color";
            return false;
        }
        double x = 0, y = 0;
        if (!number(s, "x", -16, 16, x, reason, "shadow.") || !number(s, "y", -16, 16, y, reason, "shadow.") ||
            !colour(s["color"], out.shadowColour, "shadow.color", reason))
            return false;
        // Set only after all three fields have passed. Fractional offsets are cut towards zero, so
        // -1.5 becomes -1.
        out.shadow = true;
        out.shadowX = static_cast<int>(x);
        out.shadowY = static_cast<int>(y);
    }
    if (root.contains("chars")) {
        if (!root["chars"].is_string()) {
            if (reason) *reason = "chars: a text of the characters to hold";
            return false;
        }
        out.chars = root["chars"].get<std::string>();
    }
    return true;
}

bool FontRecipe::load(const std::string& path, FontRecipe& out, std::string* error) {
    std::string text, reason;
    // ContentFile::read already puts the path in its message, so only the reason from parse needs
    // it added.
    if (!content::ContentFile::read(path, text, error)) return false;
    if (!parse(text, out, &reason)) {
        if (error) *error = path + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace bmfont
