/*
 * Computes integer powers by repeated squaring, and rounds a number up to a power of two through
 * logarithms.
 */
#include "lib/utils/MathUtils.h"

#include "runtime/ClassInfo.h"

namespace lib {

namespace {
double powBySquaring(double base, std::int64_t exp) {
    if (exp == 0) return 1;
    if (exp == 1) return base;
    if (exp == 2) return base * base;
    if (exp & 1) return base * powBySquaring(base * base, exp >> 1);
    return powBySquaring(base * base, exp >> 1);
}
}  // namespace

double MathUtils::pow(double base, std::int32_t exp) {
    // Widened to 64 bits before negating, since the negation of -2147483648 does not fit in 32.
    if (exp < 0) return 1 / powBySquaring(base, -static_cast<std::int64_t>(exp));
    return powBySquaring(base, exp);
}

std::uint32_t MathUtils::nextPowerOf2(double n) {
    return rt::toUint32(std::floor(std::pow(2.0, std::ceil(std::log(n) / std::log(2.0)))));
}

}  // namespace lib
