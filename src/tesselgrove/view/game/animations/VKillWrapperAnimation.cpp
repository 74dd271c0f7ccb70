/*
 * Calls back synchronously, so `complete` runs before playAt returns.
 */
#include "tesselgrove/view/game/animations/VKillWrapperAnimation.h"

namespace tesselgrove {

void VKillWrapperAnimation::playAt(std::int32_t, std::int32_t, double, Done complete) {
    if (complete) complete(me());
}

}  // namespace tesselgrove
