// How a list places its items: one after the other along an axis with a gap, inside padding,
// every item the size of the typical one. Works on indices only, so a list of any length
// costs the same to lay out.
#pragma once

#include "runtime/display/Point.h"

namespace rt {

struct ItemRange {
    int first = 0, last = -1;  // inclusive; empty when last < first
    int size() const { return last >= first ? last - first + 1 : 0; }
    bool contains(int i) const { return i >= first && i <= last; }
};

class ListLayout {
public:
    enum class Direction { Vertical, Horizontal };

    virtual ~ListLayout() = default;
    Direction direction() const { return direction_; }
    bool isVertical() const { return direction_ == Direction::Vertical; }

    double gap = 0;
    double paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    void setPadding(double all) { paddingTop = paddingRight = paddingBottom = paddingLeft = all; }

    // The size of all `count` items of the given size with gaps and padding.
    Point contentSize(int count, double itemWidth, double itemHeight) const;
    // The top-left corner of item `index`.
    Point itemPosition(int index, double itemWidth, double itemHeight) const;
    // The items that overlap the view [scroll, scroll + viewLength) along the axis.
    ItemRange visibleRange(int count, double itemWidth, double itemHeight, double scroll, double viewLength) const;
    // The scroll position along the axis that puts the item at the start of the view.
    double scrollPositionOf(int index, double itemWidth, double itemHeight) const;

protected:
    explicit ListLayout(Direction d) : direction_(d) {}

private:
    Direction direction_;
    double paddingStart() const { return isVertical() ? paddingTop : paddingLeft; }
};

}  // namespace rt
