// Checks one level record of our level sources before it is compiled: the vocabulary of kinds and
// powers, the value kinds and ranges of every field, and the board rules the game assumes (81 cells,
// gems on the board and off the holes, three rising scores, colours to draw from). Sources are ours,
// so the check is strict: unknown keys, numbers written as text and objectives nothing can meet are
// refused rather than smoothed over as the game's reader would.
#pragma once

#include <string>
#include <vector>

#include "runtime/Value.h"

namespace levelc {

class LevelChecker {
public:
    struct Problem {
        std::string field;   // the path of the value in the record, such as "gems[4].lives"
        std::string reason;  // what is wrong with it
    };

    // Every problem of the record, in the order of its fields; empty when it keeps all the rules.
    static std::vector<Problem> check(const rt::Value& record);

    // Kinds that take part in lines under this game's rules: any kind but the fixed pieces that
    // cannot be matched (bombs, boxes, plates, soaps, bushes, spreaders, droppables, shoes, rings,
    // machines). "any" is a placeholder for a colour and counts as matchable.
    static bool isMatchableKind(const std::string& kind);
    // This game's droppable kinds.
    static bool isDroppableKind(const std::string& kind);
};

}  // namespace levelc
