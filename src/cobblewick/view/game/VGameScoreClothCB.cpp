#include "cobblewick/view/game/VGameScoreClothCB.h"

namespace cobblewick {

VGameScoreClothCB::VGameScoreClothCB() {}

}  // namespace cobblewick
