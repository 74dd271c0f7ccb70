#include "tesselgrove/view/game/VGameLimitMoves.h"

#include <algorithm>
#include <cmath>

namespace tesselgrove {

unsigned VGameLimitMoves::layoutWidth() const {
    return static_cast<unsigned>(std::max(0.0, std::floor(getBounds(this).width)));
}

unsigned VGameLimitMoves::layoutHeight() const {
    return static_cast<unsigned>(std::max(0.0, std::floor(getBounds(this).height)));
}

}  // namespace tesselgrove
