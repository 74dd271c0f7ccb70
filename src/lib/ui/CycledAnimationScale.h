// A pulse of a target's scale between two factors, on both axes.
#pragma once

#include "lib/ui/CycledAnimation.h"

namespace lib {

class CycledAnimationScale : public CycledAnimation {
public:
    CycledAnimationScale(std::shared_ptr<rt::DisplayObject> target, double fromScale, double toScale,
                         double time, rt::EaseFunction ease = nullptr);

    // Take effect at the next stop (from) or the next new tween (to); a running one is kept.
    void setFromScale(double scale);
    void setToScale(double scale);
};

}  // namespace lib
