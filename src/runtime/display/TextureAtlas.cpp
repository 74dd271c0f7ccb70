/*
 * Builds named sub-textures of one texture from an XML description and looks them up by exact name
 * or by prefix. Loading is all or nothing: the first bad entry returns an error naming it, and the
 * partly filled atlas is dropped. The number checks come first here, while limits that depend on
 * the texture, such as a region lying outside it, are left to Texture::fromTexture.
 */
#include "runtime/display/TextureAtlas.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include <pugixml.hpp>

namespace rt {

namespace {
// A numeric attribute: nullopt with the reason when missing or not a number.
std::optional<double> number(const pugi::xml_node& n, const char* key, bool required, std::string& why) {
    pugi::xml_attribute a = n.attribute(key);
    if (!a) {
        if (required) why = std::string("missing ") + key;
        return std::nullopt;
    }
    const std::string text = a.value();
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "12px", " 12" and an empty value all fail. The finite
    // check is needed because from_chars accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        why = std::string(key) + " is not a number: \"" + text + "\"";
        return std::nullopt;
    }
    return v;
}
}  // namespace

TextureAtlasResult TextureAtlas::fromXml(std::shared_ptr<Texture> texture, const std::string& xml) {
    if (!texture) return {nullptr, "atlas without a texture"};
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) return {nullptr, std::string("atlas XML does not parse: ") + parsed.description()};
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) return {nullptr, "atlas XML has no TextureAtlas element"};
    auto atlas = std::make_shared<TextureAtlas>();
    atlas->texture_ = texture;
    // A missing imagePath gives an empty string, not an error.
    atlas->imagePath_ = root.attribute("imagePath").value();
    for (pugi::xml_node sub : root.children("SubTexture")) {
        const std::string name = sub.attribute("name").value();
        if (name.empty()) return {nullptr, "SubTexture without a name"};
        std::string why;
        auto fail = [&](const std::string& reason) {
            return TextureAtlasResult{nullptr, "SubTexture \"" + name + "\": " + reason};
        };
        double r[4];
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            // All four are required. A width or height of zero passes the sign check below but is
            // refused by Texture::fromTexture.
            auto v = number(sub, keys[i], true, why);
            if (!v) return fail(why);
            if (*v < 0) return fail(std::string(keys[i]) + " is negative");
            r[i] = *v;
        }
        std::optional<Rectangle> frame;
        // One frame attribute makes all four necessary: an entry with only frameX fails with
        // "missing frameY".
        if (sub.attribute("frameX") || sub.attribute("frameY") || sub.attribute("frameWidth") ||
            sub.attribute("frameHeight")) {
            double f[4];
            const char* fkeys[4] = {"frameX", "frameY", "frameWidth", "frameHeight"};
            for (int i = 0; i < 4; ++i) {
                auto v = number(sub, fkeys[i], true, why);
                if (!v) return fail(why);
                f[i] = *v;
            }
            // Only the size is checked for sign, because frameX and frameY are normally negative:
            // frameX = -3 puts the region 3 points inside the frame. A zero size is refused later
            // by Texture::fromTexture.
            if (f[2] < 0 || f[3] < 0) return fail("negative frame size");
            frame = Rectangle(f[0], f[1], f[2], f[3]);
        }
        const std::string rot = sub.attribute("rotated").value();
        // Only the exact text "true" turns the region; a missing attribute, "1" or "True" leaves
        // it upright.
        auto made = Texture::fromTexture(texture, Rectangle(r[0], r[1], r[2], r[3]), frame, rot == "true");
        if (!made) return fail(made.error);
        // A repeated name replaces the earlier region without an error.
        atlas->regions_[name] = made.texture;
    }
    return {atlas, ""};
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = regions_.find(name);
    if (it != regions_.end()) return it->second;
    std::cerr << "TextureAtlas: no region \"" << name << "\"\n";
    return nullptr;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // Starts at the first name not ordered before the prefix and stops at the first that lacks it,
    // relying on names with a common prefix being adjacent in the map. An empty prefix returns
    // every region.
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->second);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

void TextureAtlas::dispose() {
    // The regions stay in the map and can still be fetched, but they report themselves disposed
    // because this texture is their parent.
    if (texture_) texture_->dispose();
}

}  // namespace rt
