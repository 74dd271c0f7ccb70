/*
 * Draws one end of a particle's tween by walking a table of value and variance members in step
 * with the particle's own field table.
 */
#include "lib/ui/ParticleState.h"

#include "lib/ui/Particle.h"
#include "runtime/Random.h"

namespace lib {

namespace {

using Field = double ParticleState::*;
// Value and variance, in the order of ATTRIBUTES.
constexpr std::array<std::array<Field, 2>, 8> FIELDS = {{
    {&ParticleState::alpha, &ParticleState::alphaVariance},
    {&ParticleState::rotation, &ParticleState::rotationVariance},
    {&ParticleState::scale, &ParticleState::scaleVariance},
    {&ParticleState::scaleX, &ParticleState::scaleXVariance},
    {&ParticleState::scaleY, &ParticleState::scaleYVariance},
    {&ParticleState::duration, &ParticleState::durationVariance},
    {&ParticleState::direction, &ParticleState::directionVariance},
    {&ParticleState::distance, &ParticleState::distanceVariance},
}};

}  // namespace

void ParticleState::copyTo(Particle& particle, const std::string& prefix) const {
    const auto& into = prefix == PREFIX_INITIAL ? Particle::INITIAL_FIELDS : Particle::FINAL_FIELDS;
    for (std::size_t k = 0; k < FIELDS.size(); ++k) {
        const double a = this->*FIELDS[k][0], v = this->*FIELDS[k][1];
        // Alpha 0.8 with variance 0.1 gives 0.7 + 0.2 * r, from 0.7 up to 0.9. A zero variance
        // takes no random number, so enabling one shifts the later draws from the shared source.
        particle.*into[k] = v != 0 ? a - v + 2 * v * rt::viewRandom().next() : a;
    }
}

}  // namespace lib
