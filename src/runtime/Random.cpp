#include "runtime/Random.h"

namespace rt {

namespace {
// The program's own source, seeded from the device once, at its first use.
const std::shared_ptr<Random>& deviceSeeded() {
    static const std::shared_ptr<Random> s = std::make_shared<SeededRandom>();
    return s;
}
std::shared_ptr<Random>& source() {
    static std::shared_ptr<Random> s = deviceSeeded();
    return s;
}
std::shared_ptr<Random>& viewSource() {
    static std::shared_ptr<Random> s;
    return s;
}
}  // namespace

SeededRandom::SeededRandom() : engine_(std::random_device{}()) {}

double SeededRandom::next() {
    // 53 random bits: a multiple of 2^-53 in [0, 1).
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

Random& random() { return *source(); }

void setRandom(std::shared_ptr<Random> s) { source() = s ? std::move(s) : deviceSeeded(); }

Random& viewRandom() { return viewSource() ? *viewSource() : random(); }

void setViewRandom(std::shared_ptr<Random> s) { viewSource() = std::move(s); }

}  // namespace rt
