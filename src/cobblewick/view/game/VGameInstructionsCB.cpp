#include "cobblewick/view/game/VGameInstructionsCB.h"

namespace cobblewick {

VGameInstructionsCB::VGameInstructionsCB() {}

}  // namespace cobblewick
