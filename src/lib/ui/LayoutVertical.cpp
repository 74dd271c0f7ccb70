/*
 * Stacks the visible children from y = 0, lets the base resize the target, then shifts the whole
 * column for centre or bottom alignment. The shift comes last because childrenHeight reads the
 * positions that the first pass has just written.
 */
#include "lib/ui/LayoutVertical.h"

#include <algorithm>
#include <cstdint>

#include "lib/ui/DisplayUtils.h"

namespace lib {

namespace {

// The cast cuts towards zero and max lifts negatives: 12.7 gives 12, -3.2 gives 0.
double wholeNonNegative(double v) { return std::max<double>(0, static_cast<std::int64_t>(v)); }

}  // namespace

LayoutVertical::LayoutVertical(const std::shared_ptr<rt::DisplayObjectContainer>& target, int gap, rt::HAlign hAlign,
                               rt::VAlign vAlign)
    : Layout(target), gap(gap), hAlign(hAlign), vAlign(vAlign) {}

void LayoutVertical::update(bool resize) {
    const auto t = target();
    if (!t) return;
    // When resizing, the target gets its new width only in Layout::update below, so the widest
    // child serves as the reference instead.
    const double reference = wholeNonNegative(resize ? childrenWidth() : getWidth(*t));
    double y = 0;
    const int n = getTotalChildren();
    for (int i = 0; i < n; ++i) {
        rt::DisplayObject* child = getChildAt(i);
        if (!child || !child->visible()) continue;
        const double w = getWidth(*child);
        child->setX(hAlign == rt::HAlign::Center  ? static_cast<double>(DisplayUtils::half(reference - w))
                    : hAlign == rt::HAlign::Right ? reference - w
                                                  : 0.0);
        child->setY(y);
        // A child 20.6 high at y 0 with gap 5 puts the next at 25.
        y = wholeNonNegative(y + getHeight(*child) + gap);
    }
    Layout::update(resize);
    // Content taller than the target makes this negative, and the column then moves up.
    const double room = getHeight(*t) - childrenHeight();
    const double offset = vAlign == rt::VAlign::Center   ? static_cast<double>(DisplayUtils::half(room))
                          : vAlign == rt::VAlign::Bottom ? room
                                                         : 0.0;
    if (offset == 0) return;
    for (int i = 0; i < n; ++i) {
        rt::DisplayObject* child = getChildAt(i);
        if (child && child->visible()) child->setY(child->y() + offset);
    }
}

double LayoutVertical::childrenWidth() const {
    double widest = 0;
    const int n = getTotalChildren();
    for (int i = 0; i < n; ++i)
        if (const rt::DisplayObject* child = getChildAt(i); child && child->visible())
            widest = std::max(widest, getWidth(*child));
    return widest;
}

double LayoutVertical::childrenHeight() const {
    // Searching from the end finds the lowest child only while the children stand in list order,
    // as update leaves them.
    for (int i = getTotalChildren() - 1; i >= 0; --i)
        if (const rt::DisplayObject* child = getChildAt(i); child && child->visible())
            return child->y() + getHeight(*child);
    return 0;
}

}  // namespace lib
