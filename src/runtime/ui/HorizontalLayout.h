// Items side by side, left to right.
#pragma once

#include "runtime/ui/ListLayout.h"

namespace rt {

class HorizontalLayout : public ListLayout {
public:
    HorizontalLayout() : ListLayout(Direction::Horizontal) {}
};

}  // namespace rt
