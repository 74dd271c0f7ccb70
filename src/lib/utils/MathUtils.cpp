#include "lib/utils/MathUtils.h"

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
    if (exp < 0) return 1 / powBySquaring(base, -static_cast<std::int64_t>(exp));
    return powBySquaring(base, exp);
}

std::uint32_t MathUtils::nextPowerOf2(double n) {
    double p = std::floor(std::pow(2.0, std::ceil(std::log(n) / std::log(2.0))));
    if (!std::isfinite(p)) return 0;
    // Unsigned 32-bit wrap-around.
    double wrapped = std::fmod(p, 4294967296.0);
    return static_cast<std::uint32_t>(wrapped);
}

}  // namespace lib
