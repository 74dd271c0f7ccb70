// The spark that carries a 2x2 square's line power: it spins from the square's gem to the gem
// that receives the power, following that gem's view on the board, and returns its flight time.
#pragma once

#include <memory>

#include "tesselgrove/view/game/animations/VAnimation.h"

namespace lib {
class Image;
}

namespace tesselgrove {

class Gem;
class VGrid;

class VTransformSquareAnimation : public VAnimation {
public:
    explicit VTransformSquareAnimation(VGrid* vgrid);
    // Seconds: 0.4 + 0.05 per cell between the two gems. Without a view of `gem` the spark stays
    // invisible and still completes then.
    double playTransform(const std::shared_ptr<Gem>& gem, const std::shared_ptr<Gem>& from, Done complete);

protected:
    VGrid* _vgrid;  // not owned
    std::shared_ptr<lib::Image> _spark;
};

}  // namespace tesselgrove
