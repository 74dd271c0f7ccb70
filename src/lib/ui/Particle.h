// One particle: an image, pivoted at its centre, holding the initial and final values drawn
// for its tween.
#pragma once

#include <array>
#include <memory>

#include "lib/ui/BaseAnimation.h"
#include "runtime/display/Image.h"

namespace lib {

class Particle : public rt::Image {
public:
    // Position k of each corresponds to position k of ParticleState::ATTRIBUTES.
    static constexpr std::array<const char*, 8> ATTRIBUTES_INITIAL = {
        "i_alpha", "i_rotation", "i_sc", "i_scaleX", "i_scaleY", "i_duration", "i_direction", "i_distance"};
    static constexpr std::array<const char*, 8> ATTRIBUTES_FINAL = {
        "f_alpha", "f_rotation", "f_sc", "f_scaleX", "f_scaleY", "f_duration", "f_direction", "f_distance"};
    using Field = double Particle::*;
    static const std::array<Field, 8> INITIAL_FIELDS;
    static const std::array<Field, 8> FINAL_FIELDS;

    explicit Particle(std::shared_ptr<rt::Texture> texture);

    // Another texture: takes its size and centres the pivot on it; the same one changes nothing.
    void setTexture(std::shared_ptr<rt::Texture> texture);
    // Opacity, rotation, position around the emitter's origin and scale from the initial values.
    void applyInitial();
    // The same values from the final ones, into `map` for a tween.
    void applyFinalTo(AnimationState& map);

    double i_alpha = 1, i_rotation = 0, i_sc = 1, i_scaleX = 1, i_scaleY = 1, i_duration = 1,
           i_direction = 0, i_distance = 0;
    double f_alpha = 1, f_rotation = 0, f_sc = 1, f_scaleX = 1, f_scaleY = 1, f_duration = 1,
           f_direction = 0, f_distance = 0;
    double duration = 0, direction = 0, distance = 0;

private:
    void centrePivot();
};

}  // namespace lib
