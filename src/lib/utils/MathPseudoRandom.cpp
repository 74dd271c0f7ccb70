/*
 * Places the table cursor at random and scales table draws to whole numbers.
 */
#include "lib/utils/MathPseudoRandom.h"

#include <cmath>

#include "runtime/Random.h"

namespace lib {

void MathPseudoRandom::randomize() {
    _randomSeed = static_cast<std::uint32_t>(rt::random().next() * length) % length;
}

std::int32_t MathPseudoRandom::pseudoRandomInt(std::int32_t low, std::int32_t high) {
    // Computed as double so that high - low cannot overflow; a draw of 0.5 over 1 to 6 gives 1 + 3
    // = 4.
    double span = 1.0 + static_cast<double>(high) - static_cast<double>(low);
    return static_cast<std::int32_t>(low + std::trunc(pseudoRandom() * span));
}

}  // namespace lib
