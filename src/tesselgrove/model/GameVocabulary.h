// The strings a level, the rule books, the grid runner and the gem views share: gem kinds,
// powers, level types, failure reasons and booster types. They are matched exactly.
#pragma once

#include <array>
#include <string_view>

namespace tesselgrove {

struct GameVocabulary {
    // Engine kinds. Any other kind is a normal kind (a colour of the level).
    static constexpr std::string_view GEM_TYPE_ANY = "any";
    static constexpr std::string_view GEM_TYPE_BOMB = "bomb";
    static constexpr std::string_view GEM_TYPE_BOX_1 = "box_1";
    static constexpr std::string_view GEM_TYPE_BOX_2 = "box_2";
    static constexpr std::string_view GEM_TYPE_BOX_3 = "box_3";
    static constexpr std::string_view GEM_TYPE_BOX_4 = "box_4";
    static constexpr std::string_view GEM_TYPE_BOX_5 = "box_5";
    static constexpr std::string_view GEM_TYPE_BOX_99 = "box_99";
    static constexpr std::string_view GEM_TYPE_FLY = "fly";
    static constexpr std::string_view GEM_TYPE_SNAIL = "snail";
    static constexpr std::string_view GEM_TYPE_WORM = "worm";
    static constexpr std::string_view GEM_TYPE_PLATE = "plate";
    static constexpr std::string_view GEM_TYPE_SOAP = "soap";
    static constexpr std::string_view GEM_TYPE_ICE = "ice";
    static constexpr std::string_view GEM_TYPE_BUSH = "bush";
    static constexpr std::string_view GEM_TYPE_SPREADER = "spreader";
    static constexpr std::string_view GEM_TYPE_SPREADER_LOCK = "spreader_lock";

    // This game's kinds.
    static constexpr std::string_view GEM_OLDSHOE = "oldshoes";
    static constexpr std::string_view GEM_OLDSOCK = "oldsock1";
    static constexpr std::string_view GEM_SHOE_BLACK = "shoe_black";
    static constexpr std::string_view GEM_SHOE_RED = "shoe_red";
    static constexpr std::string_view GEM_RING = "ring";
    static constexpr std::string_view GEM_TYPE_MACHINE = "machine";
    static constexpr std::string_view GEM_TYPE_MACHINE_1 = "machine_1";
    static constexpr std::string_view GEM_TYPE_MACHINE_2 = "machine_2";
    static constexpr std::string_view GEM_TYPE_MACHINE_3 = "machine_3";
    static constexpr std::string_view GEM_TYPE_MACHINE_4 = "machine_4";
    static constexpr std::string_view GEM_TYPE_MACHINE_5 = "machine_5";

    // Every fixed kind above, engine and game.
    static constexpr std::array<std::string_view, 28> FIXED_KINDS = {
        GEM_TYPE_ANY,       GEM_TYPE_BOMB,      GEM_TYPE_BOX_1,      GEM_TYPE_BOX_2,      GEM_TYPE_BOX_3,
        GEM_TYPE_BOX_4,     GEM_TYPE_BOX_5,     GEM_TYPE_BOX_99,     GEM_TYPE_FLY,        GEM_TYPE_SNAIL,
        GEM_TYPE_WORM,      GEM_TYPE_PLATE,     GEM_TYPE_SOAP,       GEM_TYPE_ICE,        GEM_TYPE_BUSH,
        GEM_TYPE_SPREADER,  GEM_TYPE_SPREADER_LOCK, GEM_OLDSHOE,     GEM_OLDSOCK,         GEM_SHOE_BLACK,
        GEM_SHOE_RED,       GEM_RING,           GEM_TYPE_MACHINE,    GEM_TYPE_MACHINE_1,  GEM_TYPE_MACHINE_2,
        GEM_TYPE_MACHINE_3, GEM_TYPE_MACHINE_4, GEM_TYPE_MACHINE_5};

    // Powers a gem can carry.
    static constexpr std::string_view POWER_ROW = "row";
    static constexpr std::string_view POWER_COL = "col";
    static constexpr std::string_view POWER_ZONE = "zone";
    static constexpr std::string_view POWER_ZONE_BIG = "zone_big";
    static constexpr std::string_view POWER_ZONE_ROW = "zone_row";
    static constexpr std::string_view POWER_ZONE_COL = "zone_col";
    static constexpr std::array<std::string_view, 6> POWERS = {POWER_ROW,      POWER_COL,      POWER_ZONE,
                                                               POWER_ZONE_BIG, POWER_ZONE_ROW, POWER_ZONE_COL};
    // Effects of this game that no gem carries as its power.
    static constexpr std::string_view POWER_DIAG_LTR = "power_diag_ltr";
    static constexpr std::string_view POWER_DIAG_RTL = "power_diag_rtl";

    // Level types, from the objectives a definition sets.
    static constexpr std::string_view LEVEL_TYPE_SCORE = "score";
    static constexpr std::string_view LEVEL_TYPE_DROP = "drop";
    static constexpr std::string_view LEVEL_TYPE_PICK = "pick";
    static constexpr std::string_view LEVEL_TYPE_CELLS = "cells";
    static constexpr std::string_view LEVEL_TYPE_FLAMES = "flames";
    static constexpr std::string_view LEVEL_TYPE_BUBBLES = "bubbles";
    static constexpr std::string_view LEVEL_TYPE_MIXED = "mixed";

    static constexpr std::string_view MISSION_DEFAULT = "muffin";

    // Why an attempt was lost.
    static constexpr std::string_view FAIL_REASON_MOVES = "moves";
    static constexpr std::string_view FAIL_REASON_BOMB = "bomb";
    static constexpr std::string_view FAIL_REASON_BUBBLES = "bubbles";
    static constexpr std::string_view FAIL_REASON_TIME = "time";
    static constexpr std::string_view FAIL_REASON_USER_STOPPED = "user_stopped";

    // Booster types.
    static constexpr std::string_view BOOSTER_BOMB = "bomb";
    static constexpr std::string_view BOOSTER_FORK = "fork";
    static constexpr std::string_view BOOSTER_KNIFE = "knife";
    static constexpr std::string_view BOOSTER_MOVES = "moves";
    static constexpr std::string_view BOOSTER_DUO = "duo";
    static constexpr std::string_view BOOSTER_DEFUSE = "defuse";
    static constexpr std::string_view BOOSTER_SIEVE = "sieve";

    static bool isFixedKind(std::string_view kind) {
        for (auto k : FIXED_KINDS)
            if (k == kind) return true;
        return false;
    }
    static bool isPower(std::string_view power) {
        for (auto p : POWERS)
            if (p == power) return true;
        return false;
    }
};

}  // namespace tesselgrove
