/*
 * Turns the text list of assets into typed entries for the package checker. load reads the file
 * and hands its text to parse, which takes it line by line and stores each entry through add. An
 * error message grows on the way out: parse gives the line number and reason, and load puts the
 * path in front.
 */
#include "assetcheck/AssetManifest.h"

#include <sstream>

#include "common/ContentFile.h"

namespace assetcheck {

// PackageChecker::check also uses this text to recognise repeated entries, so different assets
// need different texts.
std::string AssetManifest::Entry::describe() const {
    switch (kind) {
        case Kind::Region: return "region " + atlas + "/" + name;
        case Kind::Texture: return "texture " + name;
        case Kind::Font: return "font " + name + " (atlas " + atlas + ")";
        case Kind::Sound: return "sound " + name;
        case Kind::File: return "file " + name;
    }
    return name;
}

void AssetManifest::add(Kind kind, const std::string& name, const std::string& atlas) {
    entries.push_back({kind, name, atlas});
}

// Entries are appended to out, and those before a bad line stay there on failure.
bool AssetManifest::parse(const std::string& text, AssetManifest& out, std::string* reason) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A comment may follow an entry on its line, so a name cannot contain '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment lines are skipped but still counted, which keeps reported line numbers
        // true to the file.
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            if (reason) *reason = std::to_string(number) + ": " + why;
            return false;
        };
        // A region line names its atlas first, so "region grid gem_red" stores the name gem_red
        // and the atlas grid. A font line has the name first.
        if (w[0] == "region" && w.size() == 3)
            out.add(Kind::Region, w[2], w[1]);
        else if (w[0] == "texture" && w.size() == 2)
            out.add(Kind::Texture, w[1]);
        else if (w[0] == "font" && w.size() == 3)
            out.add(Kind::Font, w[1], w[2]);
        else if (w[0] == "sound" && w.size() == 2)
            out.add(Kind::Sound, w[1]);
        else if (w[0] == "file" && w.size() == 2)
            out.add(Kind::File, w[1]);
        else
            return bad("expected \"region <atlas> <name>\", \"texture <name>\", \"font <name> <atlas>\", \"sound <name>\" "
                       "or \"file <path>\"");
    }
    return true;
}

bool AssetManifest::load(const std::string& path, AssetManifest& out, std::string* error) {
    std::string text, reason;
    if (!content::ContentFile::read(path, text, error)) return false;
    if (!parse(text, out, &reason)) {
        if (error) *error = path + ":" + reason;
        return false;
    }
    return true;
}

}  // namespace assetcheck
