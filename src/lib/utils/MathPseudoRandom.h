// The reproducible source of randomness for play: one fixed table shared by the process and,
// per source, a cursor into it. The same seed and the same draws give the same numbers anywhere.
#pragma once

#include <cstdint>

namespace lib {

class MathPseudoRandom {
public:
    // The table's size, the modulus of all cursor arithmetic.
    static constexpr std::uint32_t length = 5000;
    // Distinct multiples of 2^-31 strictly between 0 and 1, spread evenly (generated, see tools/).
    static const double vector[length];

    // The seed is taken as a signed 32-bit integer: from 2^31 up it counts as negative.
    explicit MathPseudoRandom(std::uint32_t seed = 0) { setRandomSeed(static_cast<std::int32_t>(seed)); }

    // The cursor: the index of the entry drawn last.
    std::int32_t randomSeed() const { return static_cast<std::int32_t>(_randomSeed); }
    // cursor = |seed| mod length (no overflow for -2^31).
    void setRandomSeed(std::int32_t seed) {
        std::int64_t magnitude = seed < 0 ? -static_cast<std::int64_t>(seed) : seed;
        _randomSeed = static_cast<std::uint32_t>(magnitude % length);
    }
    // Puts the cursor at a place drawn from the uniform random source.
    void randomize();

    // One draw: the next entry, wrapping at the end of the table.
    double pseudoRandom() {
        if (++_randomSeed >= length) _randomSeed = 0;
        return vector[_randomSeed];
    }
    // One draw d scaled to d * (high - low) + low.
    double pseudoRandomNumber(double low = 0, double high = 1) { return pseudoRandom() * (high - low) + low; }
    // One draw: low + (d * (1 + high - low), cut toward zero).
    std::int32_t pseudoRandomInt(std::int32_t low = 0, std::int32_t high = 1);

private:
    std::uint32_t _randomSeed = 0;
};

}  // namespace lib
