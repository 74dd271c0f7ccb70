// The rules a level definition keeps so that play stays sound: the board's cells and portals, the
// placed gems and their kinds, powers and lives, at least three colours to draw from, rising
// scores, objective counts and limits that can run out. The game's reader refuses a record
// that breaks one (LevelData::read); the level compiler applies the same rules to our sources.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselgrove {

class LevelData;

class LevelRules {
public:
    struct Problem {
        std::string field;   // the path of the value in the record, such as "gems[4].lives"
        std::string reason;  // what is wrong with it
    };

    // Fewer colours leave cascades that never end.
    static constexpr std::size_t MIN_COLOURS = 3;
    static constexpr std::size_t MIN_SCORES = 3;

    LevelRules() = delete;

    // Every rule the definition breaks, in the order of its fields; empty when it keeps them all.
    static std::vector<Problem> check(const LevelData& data);

    // Kinds that take part in lines under this game's rules: any kind but the fixed pieces that
    // cannot be matched (bombs, boxes, plates, soaps, bushes, spreaders, droppables, shoes, rings,
    // machines). "any" is a placeholder for a colour and counts as matchable.
    static bool isMatchableKind(std::string_view kind);
    // The fixed pieces of the board (bombs, boxes, plates, soaps, bushes, spreaders, machines): never
    // a colour to draw.
    static bool isBoardPieceKind(std::string_view kind);
    // This game's droppable kinds.
    static bool isDroppableKind(std::string_view kind);
    // The lives of a box or machine stage ("box_3": 3, "machine_2": 3), which a hit names after the
    // lives left; -1 for kinds without stages ("box_99" included).
    static std::int32_t stageLives(std::string_view kind);
};

}  // namespace tesselgrove
