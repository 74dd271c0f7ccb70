// A Mersenne twister that draws exactly what std::mersenne_twister_engine with the same parameters
// and seed draws, but makes its state as the draws need it: a seed fills the state one word ahead of
// what the next draw reads (m + 1 words for the first), and each draw twists only its own word. An
// attempt that draws a few dozen numbers pays for a few hundred words instead of seeding all n and
// twisting all n at the first draw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/Random.h"

namespace bot {

template <class UInt, std::size_t w, std::size_t n, std::size_t m, std::size_t r, UInt a, std::size_t u, UInt d,
          std::size_t s, UInt b, std::size_t t, UInt c, std::size_t l, UInt f>
class Twister {
    static_assert(w == sizeof(UInt) * 8 && 0 < m && m < n && r < w);

public:
    using result_type = UInt;
    static constexpr UInt min() { return 0; }
    static constexpr UInt max() { return ~UInt{0}; }

    explicit Twister(UInt seed) { this->seed(seed); }

    void seed(UInt seed) {
        _x[0] = seed;
        _seeded = 1;
        _at = 0;
    }

    UInt operator()() {
        const std::size_t i = _at;
        const std::size_t next = i + 1 == n ? 0 : i + 1;
        const std::size_t far = i + m < n ? i + m : i + m - n;
        // While the state is not whole, i < n - m: the seed's words up to the one `far` names are
        // made first (each from the one before it, which no draw has twisted yet).
        if (_seeded < n) [[unlikely]]
            fill(i + m + 1);
        const UInt y = (_x[i] & UPPER) | (_x[next] & LOWER);
        UInt z = _x[i] = _x[far] ^ (y >> 1) ^ ((y & 1) ? a : UInt{0});
        _at = next;
        z ^= (z >> u) & d;
        z ^= (z << s) & b;
        z ^= (z << t) & c;
        return z ^ (z >> l);
    }

private:
    static constexpr UInt LOWER = (UInt{1} << r) - 1;
    static constexpr UInt UPPER = ~LOWER;

    // The seed's words below `count`.
    void fill(std::size_t count) {
        for (std::size_t k = _seeded; k < count; ++k)
            _x[k] = f * (_x[k - 1] ^ (_x[k - 1] >> (w - 2))) + static_cast<UInt>(k);
        _seeded = count;
    }

    std::array<UInt, n> _x;
    std::size_t _seeded = 0;  // the words the seed has made so far
    std::size_t _at = 0;      // the word the next draw twists
};

// std::mt19937 and std::mt19937_64, drawn lazily.
using Twister32 = Twister<std::uint32_t, 32, 624, 397, 31, 0x9908b0dfu, 11, 0xffffffffu, 7, 0x9d2c5680u, 15,
                          0xefc60000u, 18, 1812433253u>;
using Twister64 = Twister<std::uint64_t, 64, 312, 156, 31, 0xb5026f5aa96619e9ull, 29, 0x5555555555555555ull, 17,
                          0x71d67fffeda60000ull, 37, 0xfff7eee000000000ull, 43, 6364136223846793005ull>;

// Draws what rt::SeededRandom seeded alike draws; seeded again in place, so that one source serves
// attempt after attempt.
class SeededSource final : public rt::Random {
public:
    explicit SeededSource(std::uint64_t seed) : _engine(seed) {}
    void seed(std::uint64_t seed) { _engine.seed(seed); }
    // 53 random bits: a multiple of 2^-53 in [0, 1).
    double next() override { return static_cast<double>(_engine() >> 11) * 0x1.0p-53; }

private:
    Twister64 _engine;
};

}  // namespace bot
