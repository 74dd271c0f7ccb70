// Checks a built package against the asset names asked for: every region is in its atlas
// description and inside its page, every texture and sound file exists and is not empty, every
// font descriptor parses and its glyphs lie inside the font's region; every other file named
// exists and is not empty.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assetcheck/AssetManifest.h"

namespace assetcheck {

class PackageChecker {
public:
    // `root` is the package folder (holding assets/); `definition` the asset sub-folder ("SD").
    PackageChecker(std::string root, std::string definition = "SD");

    // One line per problem, each naming the asset ("region grid/gem_red: not in grid.xml").
    std::vector<std::string> check(const AssetManifest& manifest);

private:
    struct Region {
        int x, y, width, height;
    };
    struct Atlas {
        bool loaded = false;
        std::string problem;
        int width = 0, height = 0;
        std::map<std::string, Region> regions;
    };
    Atlas& atlas(const std::string& name);
    std::string checkFont(const AssetManifest::Entry& entry);

    std::string root_;
    std::string definition_;
    std::map<std::string, Atlas> atlases_;
};

}  // namespace assetcheck
