/*
 * Computes positions beside a reference from its position, size, pivot and a gap, without moving
 * anything; scaleInBounds() is the one that changes its object.
 */
#include "lib/ui/Spacing.h"

#include <algorithm>

#include "lib/ui/Container.h"
#include "lib/ui/DisplayUtils.h"

namespace lib {

double Spacing::below(const rt::DisplayObject* reference, int gap) {
    if (!reference) return 0;
    return reference->y() + Container::getHeight(*reference) - reference->pivotY() + gap;
}

// A reference at y 100 with no pivot, a placed height of 30 and a gap of 5 give 65; without a
// placed object, 95.
double Spacing::above(const rt::DisplayObject* reference, const rt::DisplayObject* placed, int gap) {
    if (!reference) return 0;
    return reference->y() - (placed ? Container::getHeight(*placed) : 0) - reference->pivotY() - gap;
}

double Spacing::left(const rt::DisplayObject* reference, int gap) {
    if (!reference) return 0;
    return reference->x() - reference->pivotX() * reference->scaleX() - gap;
}

double Spacing::right(const rt::DisplayObject* reference, int gap) {
    if (!reference) return 0;
    return reference->x() + Container::getWidth(*reference) - reference->pivotX() * reference->scaleX() + gap;
}

int Spacing::center(const rt::DisplayObject* reference, const rt::DisplayObject* target) {
    if (!reference || !target) return 0;
    return DisplayUtils::half(Container::getWidth(*reference) - Container::getWidth(*target));
}

double Spacing::getEqualSize(unsigned widthOrHeight, int gap, unsigned numberOfItems) {
    // As a double, n keeps the gap sum out of unsigned arithmetic; 100 over 3 items with gap 5
    // gives 30.
    const double n = numberOfItems;
    return (widthOrHeight - (n - 1) * gap) / n;
}

void Spacing::scaleInBounds(rt::DisplayObject& d, unsigned maxWidth, unsigned maxHeight) {
    if (maxHeight == 0) maxHeight = maxWidth;
    // Measuring at scale 1 keeps an earlier scale out of the ratios; the smaller wins, so 200 by
    // 200 in 100 by 50 gets 0.25.
    d.setScale(1);
    d.setScale(std::min(maxWidth / Container::getWidth(d), maxHeight / Container::getHeight(d)));
}

}  // namespace lib
