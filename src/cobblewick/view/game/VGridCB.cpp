#include "cobblewick/view/game/VGridCB.h"

namespace cobblewick {

VGridCB::VGridCB() {}

}  // namespace cobblewick
