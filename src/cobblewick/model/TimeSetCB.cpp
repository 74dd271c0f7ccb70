#include "cobblewick/model/TimeSetCB.h"

namespace cobblewick {

TimeSetCB::TimeSetCB(double ratio) : TimeSet(ratio) {
    gameDie[std::string(DIE_TYPE_DEFAULT)] = 0.3 * ratio;
    gameDie[std::string(DIE_TYPE_BOMB)] = 1.4 * ratio;
    gameDie[std::string(DIE_TYPE_ZONE)] = 0.4 * ratio;
    // The effects of a bomb or zone kill start at 0.9 of its death.
    gameDieProcess[std::string(DIE_TYPE_BOMB)] = 0.9 * dieTime(DIE_TYPE_BOMB);
    gameDieProcess[std::string(DIE_TYPE_ZONE)] = 0.9 * dieTime(DIE_TYPE_ZONE);
    gameDrop = 0.13 * ratio;
    gameSuccessParticle = 3 * ratio;
    gameSuccessSwirl = 1 * ratio;
    gameSuccessSwirlDelay = 0.3 * ratio;
    playFirstDelay = 0;
    playSecondDelay = 0;
}

}  // namespace cobblewick
