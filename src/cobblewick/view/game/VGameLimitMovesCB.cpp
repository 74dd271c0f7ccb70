#include "cobblewick/view/game/VGameLimitMovesCB.h"

namespace cobblewick {

VGameLimitMovesCB::VGameLimitMovesCB() {}

}  // namespace cobblewick
