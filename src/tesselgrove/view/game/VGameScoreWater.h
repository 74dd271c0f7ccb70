// The engine's score gauge. So far only its base's binding and layout size; it draws no bar yet.
#pragma once

#include "tesselgrove/view/game/VGameScore.h"

namespace tesselgrove {

class VGameScoreWater : public VGameScore {
public:
    VGameScoreWater();
};

}  // namespace tesselgrove
