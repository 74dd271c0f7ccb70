/*
 * Looks up each manifest entry among the package's files and collects a message for each entry
 * that fails. check picks the test by the entry's kind; regions and fonts go through atlas, which
 * reads an atlas description on first use and keeps the result, good or bad, in atlases_. PNG
 * pages and textures are judged by their header alone, sounds and other files by being regular
 * files that are not empty. A problem does not stop the run, so one pass reports on the whole
 * manifest.
 */
#include "assetcheck/PackageChecker.h"

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <set>

namespace assetcheck {

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header, or false when the file is not a PNG.
bool pngSize(const fs::path& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // The 24 bytes are the signature (8), the first chunk's length and type (4 each), then width
    // and height (4 each). A shorter file fails the read.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != signature[i]) return false;
    // PNG stores numbers with the high byte first: 00 00 02 00 is 512.
    width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
    height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    return width > 0 && height > 0;
}

// The error_code overloads do not throw, so a missing path simply gives false, as does a folder.
bool nonEmptyFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

}  // namespace

PackageChecker::PackageChecker(std::string root, std::string definition)
    : root_(std::move(root)), definition_(std::move(definition)) {}

PackageChecker::Atlas& PackageChecker::atlas(const std::string& name) {
    // Creates an empty record for a new name. References into a std::map stay valid when others
    // are added, so callers may hold on to the result.
    Atlas& a = atlases_[name];
    if (a.loaded) return a;
    // Set before reading, so an atlas that fails is not read again. Its problem stays in the
    // record and is reported for each entry that needs it.
    a.loaded = true;
    fs::path base = fs::path(root_) / "assets" / definition_;
    fs::path xml = base / (name + ".xml");
    pugi::xml_document doc;
    if (!doc.load_file(xml.c_str())) {
        a.problem = "atlas " + name + ": " + xml.string() + " is missing or not XML";
        return a;
    }
    // Without a TextureAtlas root pugixml gives a null node, whose attributes read as empty, so
    // such a file ends up in the page problem below.
    pugi::xml_node atlasNode = doc.child("TextureAtlas");
    std::string imagePath = atlasNode.attribute("imagePath").as_string();
    // The page lies beside its description.
    if (imagePath.empty() || !pngSize(xml.parent_path() / imagePath, a.width, a.height)) {
        a.problem = "atlas " + name + ": its page \"" + imagePath + "\" is missing or not a PNG";
        return a;
    }
    // A missing or non-numeric attribute must not pass as a real position. A missing one becomes
    // -1, which the bounds test in check refuses. If a name occurs twice, the later one replaces
    // the earlier.
    for (pugi::xml_node sub : atlasNode.children("SubTexture"))
        a.regions[sub.attribute("name").as_string()] = {sub.attribute("x").as_int(-1), sub.attribute("y").as_int(-1),
                                                        sub.attribute("width").as_int(-1), sub.attribute("height").as_int(-1)};
    return a;
}

// Returns an empty string when the font is in order, otherwise the first problem found.
std::string PackageChecker::checkFont(const AssetManifest::Entry& e) {
    Atlas& a = atlas(e.atlas);
    if (!a.problem.empty()) return e.describe() + ": " + a.problem;
    auto region = a.regions.find(e.name);
    if (region == a.regions.end()) return e.describe() + ": no glyph region " + e.name + " in " + e.atlas + ".xml";
    fs::path xml = fs::path(root_) / "assets" / definition_ / "fonts" / (e.name + ".xml");
    pugi::xml_document doc;
    if (!doc.load_file(xml.c_str())) return e.describe() + ": " + xml.string() + " is missing or not XML";
    pugi::xml_node font = doc.child("font");
    pugi::xml_node common = font.child("common");
    // Only the presence of these attributes is tested, not their values. A missing font, info or
    // common node also ends here, since a null node has no attributes.
    if (!font.child("info").attribute("size") || !common.attribute("lineHeight") || !common.attribute("base"))
        return e.describe() + ": the descriptor lacks its size, lineHeight or base";
    int glyphs = 0;
    for (pugi::xml_node c : font.child("chars").children("char")) {
        ++glyphs;
        int x = c.attribute("x").as_int(-1), y = c.attribute("y").as_int(-1);
        int w = c.attribute("width").as_int(-1), h = c.attribute("height").as_int(-1);
        // Glyph positions count from the region's corner, not the page's. In a region 100 wide, a
        // glyph at x 90 may be 10 wide but not 11. A size of zero is allowed, as a space may have
        // no pixels.
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > region->second.width || y + h > region->second.height)
            return e.describe() + ": glyph " + c.attribute("id").as_string() + " lies outside the region";
    }
    if (glyphs == 0) return e.describe() + ": the descriptor has no glyphs";
    return "";
}

std::vector<std::string> PackageChecker::check(const AssetManifest& manifest) {
    std::vector<std::string> problems;
    fs::path assets = fs::path(root_) / "assets";
    std::set<std::string> seen;
    for (const auto& e : manifest.entries) {
        // The text includes the kind, so a texture and a sound of the same name are both checked.
        if (!seen.insert(e.describe()).second) continue;  // a name asked twice is checked once
        std::string problem;
        switch (e.kind) {
            case AssetManifest::Kind::Region: {
                Atlas& a = atlas(e.atlas);
                if (!a.problem.empty()) {
                    problem = e.describe() + ": " + a.problem;
                } else if (auto r = a.regions.find(e.name); r == a.regions.end()) {
                    problem = e.describe() + ": not in " + e.atlas + ".xml";
                } else {
                    const Region& g = r->second;
                    // Unlike a glyph, a region must have a real size. It may touch the page's
                    // edge: x 96 and width 32 fit a page 128 wide.
                    if (g.x < 0 || g.y < 0 || g.width <= 0 || g.height <= 0 || g.x + g.width > a.width ||
                        g.y + g.height > a.height)
                        problem = e.describe() + ": lies outside its page";
                }
                break;
            }
            case AssetManifest::Kind::Texture: {
                int w = 0, h = 0;
                if (!pngSize(assets / definition_ / (e.name + ".png"), w, h))
                    problem = e.describe() + ": " + definition_ + "/" + e.name + ".png is missing or not a PNG";
                break;
            }
            case AssetManifest::Kind::Font: problem = checkFont(e); break;
            case AssetManifest::Kind::Sound:
                // Sounds lie directly under assets, shared by all definitions.
                if (!nonEmptyFile(assets / "sounds" / (e.name + ".mp3")))
                    problem = e.describe() + ": sounds/" + e.name + ".mp3 is missing or empty";
                break;
            case AssetManifest::Kind::File:
                if (!nonEmptyFile(assets / definition_ / e.name))
                    problem = e.describe() + ": " + definition_ + "/" + e.name + " is missing or empty";
                break;
        }
        if (!problem.empty()) problems.push_back(problem);
    }
    return problems;
}

}  // namespace assetcheck
