/*
 * Sets the piece directions: down, up-right and up-left, with y growing downward.
 */
#include "cobblewick/view/game/animations/VKillBoxAnimationCB.h"

#include <numbers>

namespace cobblewick {

VKillBoxAnimationCB::VKillBoxAnimationCB() {
    constexpr double pi = std::numbers::pi;
    ANGLES = {pi / 2, -pi / 4, -3 * pi / 4};
}

}  // namespace cobblewick
