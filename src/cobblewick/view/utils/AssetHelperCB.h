// This game's asset helper: its sound files over the engine's table.
#pragma once

#include <string>

#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

class AssetHelperCB : public tesselgrove::AssetHelper {
public:
    explicit AssetHelperCB(const std::string& assetUrl, const std::string& definition = "SD");

private:
    // Sets this game's sound files before the engine reads them; returns the url unchanged.
    static const std::string& applySettings(const std::string& assetUrl);
};

}  // namespace cobblewick
