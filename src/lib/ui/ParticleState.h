// One end of a particle's tween: each value with a variance around which it is drawn.
#pragma once

#include <array>
#include <string>

namespace lib {

class Particle;

class ParticleState {
public:
    static constexpr std::array<const char*, 8> ATTRIBUTES = {
        "alpha", "rotation", "scale", "scaleX", "scaleY", "duration", "direction", "distance"};
    static constexpr std::array<const char*, 8> ATTRIBUTES_VARIANCE = {
        "alphaVariance",  "rotationVariance", "scaleVariance",     "scaleXVariance",
        "scaleYVariance", "durationVariance", "directionVariance", "distanceVariance"};
    static constexpr const char* PREFIX_INITIAL = "i_";
    static constexpr const char* PREFIX_FINAL = "f_";

    // Draws the attributes, in the order of ATTRIBUTES, into the particle's initial values for
    // PREFIX_INITIAL and into its final values for any other prefix. A value with variance v
    // around a is uniform in [a - v, a + v), from the runtime's uniform source.
    void copyTo(Particle& particle, const std::string& prefix) const;

    double alpha = 1, alphaVariance = 0;
    double rotation = 0, rotationVariance = 0;
    // The rotation at this end is the particle's final direction.
    bool rotationAuto = false;
    double scale = 1, scaleVariance = 0;
    double scaleX = 1, scaleXVariance = 0;
    double scaleY = 1, scaleYVariance = 0;
    // Seconds; only the start state's sets the tween's length.
    double duration = 1, durationVariance = 0;
    // Radians from the emitter's origin: 0 along +x, pi/2 along +y.
    double direction = 0, directionVariance = 0;
    double distance = 0, distanceVariance = 0;
};

}  // namespace lib
