#include "tesselgrove/view/game/VGameScore.h"

#include <algorithm>
#include <cmath>

namespace tesselgrove {

unsigned VGameScore::layoutWidth() const {
    return static_cast<unsigned>(std::max(0.0, std::floor(getBounds(this).width)));
}

unsigned VGameScore::layoutHeight() const {
    return static_cast<unsigned>(std::max(0.0, std::floor(getBounds(this).height)));
}

}  // namespace tesselgrove
