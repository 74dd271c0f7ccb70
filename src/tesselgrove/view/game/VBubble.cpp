/*
 * Animates a bubble from speeds per second: setSpeed derives them from a ratio and the type, and
 * update adds them up over time. Until setSpeed runs they are 0, so the bubble neither climbs nor
 * grows.
 */
#include "tesselgrove/view/game/VBubble.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

VBubble::VBubble(const VGameHost& host, std::uint32_t type)
    : lib::Image(host.gridTexture("score_background_bubble_" + std::to_string(type)), false), _type(type) {
    ampAngle = std::floor(width() / 4);
    centerPivot();
}

void VBubble::setSpeed(double ratio) {
    const double pi = std::numbers::pi;
    if (_type == 2) {
        vY = -6 * ratio;
        vAngle = pi * ratio;
        vScale = 0.7 * ratio;
    } else {
        vY = -10 * ratio;
        vAngle = pi * ratio / 2;
        vScale = 1.4 * ratio;
    }
}

void VBubble::update(double time) {
    angle += vAngle * time;
    setY(y() + vY * time);
    // Computed afresh from rX, so an x set elsewhere is overwritten.
    setX(rX + ampAngle * std::sin(angle));
    if (scaleX() < 1) setScale(std::min(1.0, scaleX() + vScale * time));
}

}  // namespace tesselgrove
