/*
 * Spins by 20 pi times the length, so 0.5 s gives 10 pi, five turns.
 */
#include "cobblewick/view/game/animations/VKillBombAnimationCB.h"

#include <numbers>

namespace cobblewick {

void VKillBombAnimationCB::play(double time, Done done) {
    spin(time, 20 * std::numbers::pi * time, &rt::Ease::cubicOut, std::move(done));
}

}  // namespace cobblewick
