/*
 * Holds the values drawn for both ends of a particle's tween and turns them into display
 * properties. applyInitial writes the start straight to the image, while applyFinalTo leaves the
 * image alone and fills a map of tween targets. Both overwrite duration, direction and distance,
 * which afterwards belong to the later call.
 */
#include "lib/ui/Particle.h"

#include <cmath>
#include <utility>

namespace lib {

// ParticleState::copyTo fills these by index, so the order must match its own table in both
// arrays.
const std::array<Particle::Field, 8> Particle::INITIAL_FIELDS = {
    &Particle::i_alpha,    &Particle::i_rotation, &Particle::i_sc,        &Particle::i_scaleX,
    &Particle::i_scaleY,   &Particle::i_duration, &Particle::i_direction, &Particle::i_distance};
const std::array<Particle::Field, 8> Particle::FINAL_FIELDS = {
    &Particle::f_alpha,    &Particle::f_rotation, &Particle::f_sc,        &Particle::f_scaleX,
    &Particle::f_scaleY,   &Particle::f_duration, &Particle::f_direction, &Particle::f_distance};

Particle::Particle(std::shared_ptr<rt::Texture> texture) : rt::Image(std::move(texture)) { centrePivot(); }

void Particle::centrePivot() {
    const rt::Texture* t = texture().get();
    // Floored to a whole pixel: a texture 25 wide gives 12.
    setPivotX(t ? std::floor(t->width() / 2) : 0);
    setPivotY(t ? std::floor(t->height() / 2) : 0);
}

void Particle::setTexture(std::shared_ptr<rt::Texture> t) {
    if (t == texture()) return;
    rt::Image::setTexture(std::move(t));
    readjustSize();
    centrePivot();
}

void Particle::applyInitial() {
    setAlpha(i_alpha);
    setRotation(i_rotation);
    duration = i_duration;
    direction = i_direction;
    distance = i_distance;
    // Polar to Cartesian: distance 10 at direction pi/2 lands at about (0, 10).
    setPosition(distance * std::cos(direction), distance * std::sin(direction));
    setScaleX(i_sc * i_scaleX);
    setScaleY(i_sc * i_scaleY);
}

void Particle::applyFinalTo(AnimationState& map) {
    duration = f_duration;
    direction = f_direction;
    distance = f_distance;
    map["alpha"] = f_alpha;
    map["rotation"] = f_rotation;
    map["x"] = distance * std::cos(direction);
    map["y"] = distance * std::sin(direction);
    map["scaleX"] = f_sc * f_scaleX;
    map["scaleY"] = f_sc * f_scaleY;
}

}  // namespace lib
