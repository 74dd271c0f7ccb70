/*
 * Turns item indices into positions and a scroll position into indices by arithmetic on one step,
 * the item's length along the axis plus the gap.
 */
#include "runtime/ui/ListLayout.h"

#include <algorithm>
#include <cmath>

namespace rt {

Point ListLayout::contentSize(int count, double itemWidth, double itemHeight) const {
    const double along = isVertical() ? itemHeight : itemWidth;
    const double length = count > 0 ? count * along + (count - 1) * gap : 0;
    if (isVertical()) return Point(paddingLeft + itemWidth + paddingRight, paddingTop + length + paddingBottom);
    return Point(paddingLeft + length + paddingRight, paddingTop + itemHeight + paddingBottom);
}

Point ListLayout::itemPosition(int index, double itemWidth, double itemHeight) const {
    if (isVertical()) return Point(paddingLeft, paddingTop + index * (itemHeight + gap));
    return Point(paddingLeft + index * (itemWidth + gap), paddingTop);
}

ItemRange ListLayout::visibleRange(int count, double itemWidth, double itemHeight, double scroll,
                                   double viewLength) const {
    const double along = isVertical() ? itemHeight : itemWidth;
    const double step = along + gap;
    if (count <= 0 || viewLength <= 0) return {};
    // Without a positive step the divisions below have no meaning, so all items count as visible.
    if (step <= 0) return {0, count - 1};
    const double from = scroll - paddingStart();
    // Item i covers [i * step, i * step + along) from the padding on.
    const int first = static_cast<int>(std::floor((from - along) / step)) + 1;
    // With length 20, gap 5, no padding, scroll 30 and a view of 50, first is floor(10 / 25) + 1 =
    // 1 and last is ceil(80 / 25) - 1 = 3. An item that only touches a view edge is left out.
    const int last = static_cast<int>(std::ceil((from + viewLength) / step)) - 1;
    // A view wholly before or after the items leaves first above last, an empty range.
    ItemRange r{std::max(first, 0), std::min(last, count - 1)};
    return r;
}

double ListLayout::scrollPositionOf(int index, double itemWidth, double itemHeight) const {
    const Point p = itemPosition(index, itemWidth, itemHeight);
    // Taking the padding off again gives item 0 position 0, so the leading padding stays in view
    // before it.
    return (isVertical() ? p.y : p.x) - paddingStart();
}

}  // namespace rt
