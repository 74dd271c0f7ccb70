/*
 * Gives display objects one way to be measured and sized, whether or not they have a logical size,
 * and fills a container from a keyed record. Sizes set through a record or a resize go through the
 * virtual setters, so a subclass lays itself out as each value arrives. Reads go through the
 * virtual getters in the same way.
 */
#include "lib/ui/Container.h"

#include "lib/ui/DisplayUtils.h"
#include "runtime/display/Point.h"

namespace lib {

double Container::getWidth(const rt::DisplayObject& o) {
    if (auto* c = dynamic_cast<const Container*>(&o)) return c->w();
    return o.width();
}

double Container::getHeight(const rt::DisplayObject& o) {
    if (auto* c = dynamic_cast<const Container*>(&o)) return c->h();
    return o.height();
}

void Container::setWidth(rt::DisplayObject& o, double width) {
    if (auto* c = dynamic_cast<Container*>(&o))
        c->setW(width);
    else
        o.setWidth(width);
}

void Container::setHeight(rt::DisplayObject& o, double height) {
    if (auto* c = dynamic_cast<Container*>(&o))
        c->setH(height);
    else
        o.setHeight(height);
}

// The record is kept even when it is not an object; then no property is set.
void Container::setup(const rt::Value& data) {
    data_ = data;
    if (!data.isObject()) return;
    for (const auto& [key, value] : data.asObject()) setProperty(key, value);
}

bool Container::setProperty(const std::string& key, const rt::Value& value) {
    if (!value.isNumber() && !value.isBool()) return false;
    // Visibility takes only a bool, the other keys only a number; a mismatch returns false and
    // changes nothing.
    if (key == "visible" && value.isBool()) return setVisible(value.asBool()), true;
    if (!value.isNumber()) return false;
    const double n = value.asNumber();
    if (key == "w") return setW(n), true;
    if (key == "h") return setH(n), true;
    if (key == "x") return setX(n), true;
    if (key == "y") return setY(n), true;
    if (key == "alpha") return setAlpha(n), true;
    return false;
}

void Container::resize(double width, double height) {
    setW(width);
    setH(height);
}

// Only exactly -1 means unset, so a logical size of 0 is kept as 0.
double Container::w() const { return w_ == -1 ? width() : w_; }
double Container::h() const { return h_ == -1 ? height() : h_; }

// A width of 101 gives a pivot of 50. The pivot is worked out once and does not follow later size
// changes.
void Container::centerPivot() {
    setPivotX(DisplayUtils::half(w()));
    setPivotY(DisplayUtils::half(h()));
}

// Mapping both corners, not just the position, brings in the scale: a width of 10 under a scale of
// 2 comes out as 20.
rt::Rectangle Container::localToGlobalBounds(const rt::Rectangle& rect) const {
    const rt::Point a = localToGlobal(rt::Point(rect.x, rect.y));
    const rt::Point b = localToGlobal(rt::Point(rect.x + rect.width, rect.y + rect.height));
    return rt::Rectangle(a.x, a.y, b.x - a.x, b.y - a.y);
}

void Container::dispose() {
    cleanup();
    rt::Sprite::dispose();
}

}  // namespace lib
