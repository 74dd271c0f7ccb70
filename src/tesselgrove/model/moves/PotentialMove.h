// One possible move found by the hint search: the gems it involves.
#pragma once

#include <memory>
#include <vector>

namespace tesselgrove {

class Gem;

class PotentialMove {
public:
    explicit PotentialMove(bool isSpecial = false, std::vector<std::shared_ptr<Gem>> gems = {})
        : isSpecial(isSpecial), gems(std::move(gems)) {}

    // A swap of two specials, or of a colour bomb with a chainable gem.
    bool isSpecial = false;
    // The two gems to swap for a special move; for a line, the gems the search collects.
    std::vector<std::shared_ptr<Gem>> gems;
};

}  // namespace tesselgrove
