// Items stacked top to bottom.
#pragma once

#include "runtime/ui/ListLayout.h"

namespace rt {

class VerticalLayout : public ListLayout {
public:
    VerticalLayout() : ListLayout(Direction::Vertical) {}
};

}  // namespace rt
