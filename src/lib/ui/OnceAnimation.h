// An animation that runs once. A finished run stays as it is until stop; play after stop runs it
// again.
#pragma once

#include "lib/ui/BaseAnimation.h"

namespace lib {

class OnceAnimation : public BaseAnimation {
public:
    using BaseAnimation::BaseAnimation;
};

}  // namespace lib
