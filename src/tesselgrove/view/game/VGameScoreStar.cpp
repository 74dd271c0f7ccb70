/*
 * Wraps one threshold picture in a sprite and turns the inner picture only, so a holder can move,
 * scale and fade the star as a whole without disturbing its rotation.
 */
#include "tesselgrove/view/game/VGameScoreStar.h"

#include <numbers>
#include <string>

#include "lib/ui/Image.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

VGameScoreStar::VGameScoreStar(const VGameHost& host, std::uint32_t threshold)
    : _star(std::make_shared<lib::Image>(host.gridTexture("score_threshold_" + std::to_string(threshold)))) {
    _star->centerPivot();
    _star->setRotation(ROTATION * std::numbers::pi);
    addChild(_star);
}

double VGameScoreStar::starRotation() const {
    return _star->rotation();
}

void VGameScoreStar::setStarRotation(double radians) {
    _star->setRotation(radians);
}

}  // namespace tesselgrove
