/*
 * Keeps the ordered list of owned children and each child's plain parent pointer in step, and
 * tells listeners about the changes. Adding detaches the child from its old parent, links it here
 * and then sends the events; removing sends the events first and unlinks afterwards. Listeners can
 * therefore change the tree in the middle of either operation. Bounds, hit tests, drawing and
 * disposal all recurse through the same list, whose order is the drawing order.
 */
#include "runtime/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/display/Painter.h"
#include "runtime/display/Stage.h"

namespace rt {

namespace {
// Lists an object before its children, and only those that listen for the type. The shared
// pointers keep the receivers alive through the broadcast, which requires that each is owned by a
// std::shared_ptr.
void collect(DisplayObject& o, const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (o.hasEventListener(type)) out.push_back(o.self());
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
        for (const auto& child : c->children()) collect(*child, type, out);
}
}  // namespace

void broadcastEvent(DisplayObject& root, Event& event) {
    // The receivers are listed first, so changes to the tree during the broadcast do not matter.
    std::vector<std::shared_ptr<DisplayObject>> receivers;
    collect(root, event.type(), receivers);
    // Each dispatch resets the stop flags, so a listener that stops the event affects its own
    // object and not the remaining receivers.
    for (const auto& r : receivers) r->dispatchEvent(event);
}

// Children may have other owners and live on, and their parent pointer would otherwise point at a
// destroyed container.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (const auto& child : children_)
        if (child->parent_ == this) child->parent_ = nullptr;
}

DisplayObject* DisplayObjectContainer::addChildAt(const Child& child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: no child");
    // Walking up from this container finds the child if it is an ancestor; linking it would close
    // a loop, and walks such as root() would not end. The checks come before any change, so a
    // throw here leaves the tree as it was.
    if (child.get() == this || (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
                                static_cast<DisplayObjectContainer*>(child.get())->contains(this)))
        throw std::invalid_argument("addChildAt: a container cannot be added to itself or its descendant");
    if (index < 0 || index > numChildren()) throw std::out_of_range("addChildAt: invalid child index");
    if (child->parent_ == this) {
        // Reordering sends no events. addChild() passes the child count, one more than the last
        // valid position here: with 3 children, 3 becomes 2.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child.get();
    }
    // The argument may refer to the slot in the old parent's list that the next step erases, so a
    // separate owner is needed.
    Child keep = child;
    child->removeFromParent();
    children_.insert(children_.begin() + index, keep);
    keep->parent_ = this;
    // Sent once the parent is set, so that the event can bubble through the new ancestors.
    keep->dispatchEventWith(Event::ADDED, true);
    if (stage()) {
        Event e(Event::ADDED_TO_STAGE);
        broadcastEvent(*keep, e);
    }
    return keep.get();
}

DisplayObject* DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
    const int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i, dispose);
}

DisplayObject* DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("removeChildAt: invalid child index");
    // This copy keeps the child alive while listeners run and after its slot is erased. The events
    // go out while it is still attached, so "removed" bubbles through the old parents and stage()
    // still works in the listeners.
    Child child = children_[static_cast<std::size_t>(index)];
    child->dispatchEventWith(Event::REMOVED, true);
    if (stage()) {
        Event e(Event::REMOVED_FROM_STAGE);
        broadcastEvent(*child, e);
    }
    // Listeners may have moved things around meanwhile.
    const int now = getChildIndex(child.get());
    if (now >= 0) children_.erase(children_.begin() + now);
    child->parent_ = nullptr;
    if (dispose) child->dispose();
    return child.get();
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Later children slide down after each removal, so the same index is removed repeatedly: of 5
    // children, 1 to 3 removes index 1 three times and leaves the first and last. The second
    // condition ends the loop early if listeners shrink the list.
    for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose);
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[static_cast<std::size_t>(index)].get() : nullptr;
}

DisplayObjectContainer::Child DisplayObjectContainer::childAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) throw std::invalid_argument("setChildIndex: not a child");
    if (index < 0 || index >= numChildren()) throw std::out_of_range("setChildIndex: invalid child index");
    Child keep = children_[static_cast<std::size_t>(old)];
    children_.erase(children_.begin() + old);
    // The index counts positions after the erase: moving A in A, B, C to 2 first leaves B, C, then
    // gives B, C, A.
    children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int i = getChildIndex(a), j = getChildIndex(b);
    if (i < 0 || j < 0) throw std::invalid_argument("swapChildren: not a child");
    swapChildrenAt(i, j);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren())
        throw std::out_of_range("swapChildrenAt: invalid child index");
    std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
}

// The function must be a strict ordering, false for equal children, as std::stable_sort requires.
void DisplayObjectContainer::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
    std::stable_sort(children_.begin(), children_.end(), [&](const Child& a, const Child& b) { return less(*a, *b); });
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

// An empty container yields a rectangle without size at its own origin. Otherwise the union starts
// from the first child, so the origin does not count unless a child covers it. Invisible children
// count too.
Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) {
        const Point p = getTransformationMatrix(targetSpace).transformPoint(0, 0);
        return {p.x, p.y, 0, 0};
    }
    Rectangle r = children_.front()->getBounds(targetSpace);
    for (std::size_t i = 1; i < children_.size(); ++i) r = r.unionWith(children_[i]->getBounds(targetSpace));
    return r;
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable() || isDisposed())) return nullptr;
    // Goes from the last child to the first, so the topmost one wins. The point is taken into each
    // child's space by the inverse of its matrix; a child with zero scale has none and is skipped.
    // The container itself is not a hit, so the gaps between children return none.
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* child = children_[static_cast<std::size_t>(i)].get();
        Matrix m = child->transformationMatrix();
        if (!m.invert()) continue;
        if (DisplayObject* hit = child->hitTest(m.transformPoint(local.x, local.y), forTouch)) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(Painter& painter) {
    for (std::size_t i = 0; i < children_.size(); ++i) painter.renderObject(*children_[i]);
}

void DisplayObjectContainer::dispose() {
    // Children first; they stay attached, as a disposed tree is not used again.
    const auto list = children_;
    for (const auto& c : list) c->dispose();
    DisplayObject::dispose();
}

}  // namespace rt
