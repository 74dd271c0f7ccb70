// The system's uniform random source, injectable so that tests can seed it.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace rt {

class Random {
public:
    virtual ~Random() = default;
    // A uniform number in [0, 1).
    virtual double next() = 0;
};

// A Mersenne twister; seeded from the device unless a seed is given.
class SeededRandom : public Random {
public:
    SeededRandom();
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    double next() override;

private:
    std::mt19937_64 engine_;
};

// The program's uniform source (a device-seeded SeededRandom until one is set).
Random& random();
// Replaces the uniform source; null restores the device-seeded one (seeded once, at its first use,
// so restoring it never opens the device again).
void setRandom(std::shared_ptr<Random> source);

// The views' uniform source: the program's source until one of its own is set, so that what the
// views draw can be kept out of the rules' draws (a replay with views plays as one without).
Random& viewRandom();
// Gives the views a source of their own; null makes them draw from the program's source again.
void setViewRandom(std::shared_ptr<Random> source);

}  // namespace rt
