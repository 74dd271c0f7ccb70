/*
 * Slow paths of the counts: the throw for a missing type, and remembering an entry's address,
 * which std::map keeps stable.
 */
#include "tesselgrove/model/games/TypeCounts.h"

#include <stdexcept>

namespace tesselgrove {

void TypeCounts::missing(std::string_view type) {
    throw std::out_of_range("TypeCounts: no count of " + std::string(type));
}

std::uint32_t& TypeCounts::note(std::uint32_t kind, std::uint32_t& count) const {
    if (kind >= _byKind.size()) _byKind.resize(kind + 1, nullptr);
    _byKind[kind] = &count;
    return count;
}

}  // namespace tesselgrove
