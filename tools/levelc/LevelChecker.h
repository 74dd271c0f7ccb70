// Checks one level record of our level sources before it is compiled. Sources are ours, so their
// form is strict: unknown keys, numbers written as text, missing positions, empty objectives and
// placed gems that match before play are refused rather than smoothed over as the game's reader
// would. A record of sound form is then read as the game reads it and held to the same level rules
// (tesselgrove::LevelRules).
#pragma once

#include <string>
#include <vector>

#include "runtime/Value.h"
#include "tesselgrove/model/levels/LevelRules.h"

namespace levelc {

class LevelChecker {
public:
    using Problem = tesselgrove::LevelRules::Problem;

    // Every problem of the record: those of its form in the order of its fields, else those of the
    // level rules; empty when it keeps all of them.
    static std::vector<Problem> check(const rt::Value& record);
};

}  // namespace levelc
