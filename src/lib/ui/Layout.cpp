/*
 * Supplies the child list and the measuring helpers that concrete layouts build on. The list is
 * the target's or the layout's own, chosen by auto_ on each call, so switching the flag takes
 * effect at once. The target is held weakly: once it is gone, the automatic list is empty and
 * update does nothing.
 */
#include "lib/ui/Layout.h"

#include <algorithm>

#include "lib/ui/Container.h"

namespace lib {

Layout::Layout(const std::shared_ptr<rt::DisplayObjectContainer>& target) : _target(target) {}

void Layout::add(std::shared_ptr<rt::DisplayObject> child) { _children.push_back(std::move(child)); }

void Layout::remove(const rt::DisplayObject* child) {
    const auto it = std::find_if(_children.begin(), _children.end(), [child](const auto& c) { return c.get() == child; });
    if (it != _children.end()) _children.erase(it);
}

int Layout::getTotalChildren() const {
    if (!auto_) return static_cast<int>(_children.size());
    const auto t = target();
    return t ? t->numChildren() : 0;
}

rt::DisplayObject* Layout::getChildAt(int index) const {
    if (!auto_) return index >= 0 && index < static_cast<int>(_children.size()) ? _children[index].get() : nullptr;
    const auto t = target();
    return t ? t->getChildAt(index) : nullptr;
}

void Layout::update(bool resize) {
    const auto t = target();
    if (!resize || !t) return;
    // Both sizes are measured before either is set, so the new width cannot influence the measured
    // height.
    const double w = childrenWidth(), h = childrenHeight();
    Container::setWidth(*t, w);
    Container::setHeight(*t, h);
}

double Layout::getWidth(const rt::DisplayObject& child) {
    const double w = Container::getWidth(child);
    const auto* c = dynamic_cast<const Container*>(&child);
    // The clip's right edge counts, not its width alone: w 300 with a clip at x 20 and width 100
    // gives 120.
    if (c && c->clipRect()) return std::min(w, c->clipRect()->x + c->clipRect()->width);
    return w;
}

double Layout::getHeight(const rt::DisplayObject& child) {
    const double h = Container::getHeight(child);
    const auto* c = dynamic_cast<const Container*>(&child);
    if (c && c->clipRect()) return std::min(h, c->clipRect()->y + c->clipRect()->height);
    return h;
}

}  // namespace lib
