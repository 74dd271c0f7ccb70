#include "tesselgrove/view/game/VGameScoreWater.h"

namespace tesselgrove {

VGameScoreWater::VGameScoreWater() = default;

}  // namespace tesselgrove
