// Stacks the children top to bottom, `gap` apart, and aligns them across and along. Invisible
// children keep their places. Positions are whole pixels: the running y drops its fraction
// after every child.
#pragma once

#include "lib/ui/Layout.h"
#include "runtime/text/TextLayout.h"

namespace lib {

class LayoutVertical : public Layout {
public:
    explicit LayoutVertical(const std::shared_ptr<rt::DisplayObjectContainer>& target, int gap = 0,
                            rt::HAlign hAlign = rt::HAlign::Left, rt::VAlign vAlign = rt::VAlign::Top);

    void update(bool resize = false) override;
    // The widest visible child; 0 when none is visible.
    double childrenWidth() const override;
    // The bottom of the last visible child as it is placed now; 0 when none is visible.
    double childrenHeight() const override;

    int gap;
    rt::HAlign hAlign;
    rt::VAlign vAlign;
};

}  // namespace lib
