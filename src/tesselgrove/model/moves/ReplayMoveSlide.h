// A slide read back from a replay; its drag adds half its distance to the swap animation.
#pragma once

#include "tesselgrove/model/moves/MoveSlide.h"

namespace tesselgrove {

class ReplayMoveSlide : public MoveSlide {
public:
    using MoveSlide::MoveSlide;

    double dragTime() const override;
    std::string toString() const override;
};

}  // namespace tesselgrove
