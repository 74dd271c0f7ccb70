/*
 * Puts this game's colours, sounds and main font in place while the asset helper is being
 * constructed. The settings are written while the base constructor's arguments are evaluated, so
 * they are there before any base code runs; the font is registered afterwards, in the constructor
 * body. They are static, so they outlast the helper and are shared by all code that reads them.
 */
#include "cobblewick/view/utils/AssetHelperCB.h"

#include "lib/log/Log.h"
#include "runtime/text/DeviceFonts.h"

namespace cobblewick {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("cobblewick.view.utils::AssetHelperCB");
    return logger;
}

// The face the main font is made from, as are the bitmap fonts drawn in it.
constexpr const char* MAIN_FONT_FAMILY = "DejaVu Sans";

}  // namespace

AssetHelperCB::AssetHelperCB(const std::string& assetUrl, const std::string& definition)
    : AssetHelper(applySettings(assetUrl), shipped(definition)) {
    registerMainFont();
}

std::string AssetHelperCB::shipped(const std::string& definition) {
    // Exact match: "SD" and any other text pass through unchanged.
    if (definition != "LD" && definition != "HD") return definition;
    log()->info("definition:", definition, "not shipped, using", SHIPPED_DEFINITION);
    return SHIPPED_DEFINITION;
}

void AssetHelperCB::registerMainFont() {
    auto file = rt::DeviceFonts::installedFile(MAIN_FONT_FAMILY, true);
    // A missing font file is logged and construction goes on, with the name left unregistered by
    // this call.
    if (!file) {
        log()->error("registerMainFont: no file for", MAIN_FONT);
        return;
    }
    rt::DeviceFonts::registerFont(MAIN_FONT, *file);
}

const std::string& AssetHelperCB::applySettings(const std::string& assetUrl) {
    // Must come before the "beige" entry, which takes its colour from it.
    FONT_COLOR_MAIN = 0x3C0424;
    BUTTON_FONT_COLOR["beige"] = FONT_COLOR_MAIN;
    BUTTON_FONT_COLOR["green"] = 0x001C00;
    BUTTON_FONT_COLOR["blue"] = 0x001628;
    SOUND_MUSIC = "021948321-little-cute-things-loop";
    SOUND_BIRDS = "042956163-neighborhood-atmosphere-1";
    SOUND_BOMB = "006225167-whoosh-spin-lasso-17";
    SOUND_BOX = "051865903-cardboard-box-5";
    SOUND_CLEAVER = "008886006_steam";
    SOUND_CLICK = "051259641-pop-star-click-4";
    SOUND_DROP = "008746317-fallsoft";
    SOUND_FORK = "aj-12923247-speeding-arrow-hits-the-target-1";
    SOUND_PLATE = "007902899-metallic-snap";
    SOUND_POWER_ADD = "008768391-hit-cardboard";
    SOUND_POWER_COLROW = "aj-11861653-sword-sound-pack-whip4";
    SOUND_POWER_ZONE = "050957512-magic-explosion-poof-1";
    SOUND_RECIPE_COMPLETE = "aj-4884341-level-completed";
    SOUND_RESTAURANT = "037599972-market-hall-interior-people-wa";
    SOUND_SWITCH = "011898342-cloth-flapping";
    SOUND_WRAPPER = "008904206-wood-break";
    SOUND_BANG = "050957512-magic-explosion-poof-1";
    SOUND_SIEVE = "021895130-spinning-washing-machine-short";
    // Handing the url back lets this call stand as a constructor argument.
    return assetUrl;
}

}  // namespace cobblewick
