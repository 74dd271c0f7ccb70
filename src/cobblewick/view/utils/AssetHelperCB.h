// This game's asset helper: its colours and sound files over the engine's table, only the SD
// assets, and the embedded main font.
#pragma once

#include <string>

#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

class AssetHelperCB : public tesselgrove::AssetHelper {
public:
    // The package ships SD assets only: "LD" and "HD" load SD.
    static constexpr const char* SHIPPED_DEFINITION = "SD";
    // The embedded main font.
    static constexpr const char* MAIN_FONT = "Swagger";

    explicit AssetHelperCB(const std::string& assetUrl, const std::string& definition = "SD");

private:
    // Sets this game's settings before the engine reads them; returns the url unchanged.
    static const std::string& applySettings(const std::string& assetUrl);
    static std::string shipped(const std::string& definition);
    // Makes "Swagger" draw with the main font's file, whatever FONT_MAIN holds by now (a
    // language of an earlier run may have replaced it).
    static void registerMainFont();
};

}  // namespace cobblewick
