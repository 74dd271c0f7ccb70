#include "lib/loading/BitmapFontUtils.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "runtime/Value.h"

namespace lib {

namespace {

constexpr std::array<std::string_view, 12> SIZE_ATTRIBUTES = {
    "size", "lineHeight", "scaleW", "scaleH", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "amount"};

// A node-by-node copy: no indented text in between, whose size grows with the square of the depth.
std::shared_ptr<XmlDocument> copyOf(const XmlDocument& xml) {
    auto out = std::make_shared<XmlDocument>();
    out->document.reset(xml.document);
    return out;
}

// The leading whole number of the text, as parseInt reads it; none when there is none.
std::optional<long long> wholeNumber(const char* text) {
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text) return std::nullopt;
    return n;
}

std::string decimal(double n) { return rt::Value(n).toString(); }

void scaleAttributes(pugi::xml_node node, double scale) {
    for (pugi::xml_attribute a : node.attributes()) {
        const std::string_view name = a.name();
        bool listed = false;
        for (auto s : SIZE_ATTRIBUTES) listed = listed || s == name;
        if (!listed) continue;
        if (auto n = wholeNumber(a.value())) a.set_value(decimal(std::floor(static_cast<double>(*n) * scale)).c_str());
    }
}

// Visits every element without recursion, so that a deeply nested file cannot exhaust the stack.
struct Scaler : pugi::xml_tree_walker {
    double scale;
    explicit Scaler(double s) : scale(s) {}
    bool for_each(pugi::xml_node& node) override {
        scaleAttributes(node, scale);
        return true;
    }
};

// Adds delta to the attribute of every "char" element that has it non-empty.
void addToChars(pugi::xml_node root, const char* attribute, int delta, bool skipWhiteSpace) {
    for (pugi::xpath_node found : root.select_nodes("//char")) {
        pugi::xml_node c = found.node();
        const std::string_view id = c.attribute("id").value();
        if (skipWhiteSpace && (id == "32" || id == "9")) continue;
        pugi::xml_attribute a = c.attribute(attribute);
        if (!a || *a.value() == '\0') continue;
        // In doubles: a number at the end of the range cannot overflow.
        if (auto n = wholeNumber(a.value())) a.set_value(decimal(static_cast<double>(*n) + delta).c_str());
    }
}

int intOption(const rt::Value& options, const char* key) {
    const rt::Value v = options.get(key);
    return v.isNumber() ? static_cast<int>(v.asNumber()) : 0;
}

}  // namespace

std::shared_ptr<XmlDocument> BitmapFontUtils::scaleFontXML(const XmlDocument& xml, double scale) {
    auto out = copyOf(xml);
    Scaler scaler(scale);
    out->document.traverse(scaler);
    return out;
}

std::shared_ptr<XmlDocument> BitmapFontUtils::adjustXAdvanceFontXML(const XmlDocument& xml, int xadvance,
                                                                   bool ignoreWhiteSpaces) {
    auto out = copyOf(xml);
    if (xadvance != 0) addToChars(out->document, "xadvance", xadvance, ignoreWhiteSpaces);
    return out;
}

std::shared_ptr<XmlDocument> BitmapFontUtils::adjustYOffsetFontXML(const XmlDocument& xml, int yoffset) {
    auto out = copyOf(xml);
    if (yoffset != 0) addToChars(out->document, "yoffset", yoffset, false);
    return out;
}

std::shared_ptr<XmlDocument> BitmapFontUtils::adjustXML(const std::shared_ptr<XmlDocument>& xml,
                                                        const rt::Value& options) {
    if (!options.isObject()) return xml;
    auto out = xml;
    if (const int x = intOption(options, "xadvance")) out = adjustXAdvanceFontXML(*out, x, true);
    if (const int y = intOption(options, "yoffset")) out = adjustYOffsetFontXML(*out, y);
    if (const int space = intOption(options, "spaceWidth")) {
        for (pugi::xpath_node found : out->document.select_nodes("//char[@id='32']"))
        {
            pugi::xml_node c = found.node();
            pugi::xml_attribute a = c.attribute("xadvance");
            (a ? a : c.append_attribute("xadvance")).set_value(decimal(space).c_str());
        }
    }
    return out;
}

}  // namespace lib
