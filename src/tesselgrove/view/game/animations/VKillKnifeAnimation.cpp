/*
 * Discards every argument, so a callback passed in is dropped uncalled.
 */
#include "tesselgrove/view/game/animations/VKillKnifeAnimation.h"

namespace tesselgrove {

void VKillKnifeAnimation::playLine(double, std::int32_t, std::int32_t, double, Done) {}

}  // namespace tesselgrove
