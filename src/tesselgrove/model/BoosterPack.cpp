/*
 * Registers the pack's four plain fields with the runtime's class description.
 */
#include "tesselgrove/model/BoosterPack.h"

namespace tesselgrove {

RT_DEFINE_CLASS(BoosterPack, rt::Instance) {
    RT_VARIABLE(id);
    RT_VARIABLE(type);
    RT_VARIABLE(price);
    RT_VARIABLE(quantity);
}

}  // namespace tesselgrove
