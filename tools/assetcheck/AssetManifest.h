// The asset names the game asks for, one per line ('#' starts a comment):
//   region <atlas> <name>     a region of an atlas (assets/<definition>/<atlas>.png + .xml)
//   texture <name>            a single texture (assets/<definition>/<name>.png)
//   font <name> <atlas>       a bitmap font: fonts/<name>.xml over the region <name> of <atlas>
//   sound <name>              a sound (assets/sounds/<name>.mp3)
//   file <path>               any other file of the definition (assets/<definition>/<path>)
#pragma once

#include <string>
#include <vector>

namespace assetcheck {

struct AssetManifest {
    enum class Kind { Region, Texture, Font, Sound, File };
    struct Entry {
        Kind kind;
        std::string name;
        std::string atlas;  // regions and fonts
        std::string describe() const;
    };
    std::vector<Entry> entries;

    void add(Kind kind, const std::string& name, const std::string& atlas = "");
    // False with "<file>:<line>: <reason>" for a line that is not an entry.
    static bool load(const std::string& path, AssetManifest& out, std::string* error);
    static bool parse(const std::string& text, AssetManifest& out, std::string* reason);
};

}  // namespace assetcheck
