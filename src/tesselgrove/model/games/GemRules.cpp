/*
 * Asks the virtual rule about the gem and stores 1 or 2, as 0 would mean unasked.
 */
#include "tesselgrove/model/games/GemRules.h"

#include "tesselgrove/model/Gem.h"

namespace tesselgrove {

bool GemRules::learnChainable(std::uint32_t kind, const Gem& gem) const {
    if (kind >= _chainableByKind.size()) _chainableByKind.resize(kind + 1, 0);
    std::uint8_t& known = _chainableByKind[kind];
    known = isChainableGem(gem) ? 2 : 1;
    return known == 2;
}

}  // namespace tesselgrove
