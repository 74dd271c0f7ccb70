/*
 * Keeps the tree of overlay objects and walks it for drawing and for pointer hits. Both walks
 * carry the position down from parent to child, but they take the children in opposite orders, so
 * the object drawn last is hit first. Listeners belong to one object each; dispatch calls that
 * object's own, and passing an event on to the parents is left to the caller.
 */
#include "runtime/overlay/OverlayObject.h"

#include <algorithm>

#include "runtime/display/Renderer.h"
#include "runtime/overlay/OverlayStage.h"

namespace rt {

// A child that is already here moves to the end of the list, and so to the top of the drawing
// order.
void OverlayObject::addChild(const std::shared_ptr<OverlayObject>& child) {
    if (!child || child.get() == this) return;
    auto keep = child;
    child->removeFromParent();
    child->parent_ = this;
    children_.push_back(std::move(keep));
}

void OverlayObject::removeChild(const std::shared_ptr<OverlayObject>& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void OverlayObject::removeFromParent() {
    if (!parent_) return;
    OverlayObject* p = parent_;
    auto it = std::find_if(p->children_.begin(), p->children_.end(), [this](auto& c) { return c.get() == this; });
    // Cleared before the erase, because the parent's handle may be the last one and erasing it
    // would then destroy this object.
    parent_ = nullptr;
    if (it != p->children_.end()) p->children_.erase(it);
}

OverlayStage* OverlayObject::stage() {
    OverlayObject* o = this;
    while (o->parent_) o = o->parent_;
    // The cast gives null when the topmost parent is not a stage, which is how a detached tree is
    // told apart.
    return dynamic_cast<OverlayStage*>(o);
}

int OverlayObject::addEventListener(const std::string& type, Listener fn) {
    const int id = nextListener_++;
    listeners_[type].emplace_back(id, std::move(fn));
    return id;
}

void OverlayObject::removeEventListener(const std::string& type, int id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    // The type's entry stays in the map even when its list becomes empty, so hasEventListener
    // checks the list too.
    std::erase_if(it->second, [id](auto& l) { return l.first == id; });
}

void OverlayObject::removeEventListeners(const std::string& type) { listeners_.erase(type); }

bool OverlayObject::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && !it->second.empty();
}

void OverlayObject::dispatch(OverlayEvent& event) {
    auto it = listeners_.find(event.type);
    if (it == listeners_.end()) return;
    // A listener may remove listeners or the object itself: call a copy, keep the object.
    auto self = weak_from_this().lock();
    // A listener removed during the call still runs this time, and one added waits for the next
    // event. stopPropagation does not end this loop either.
    const auto list = it->second;
    event.currentTarget = this;
    for (auto& [id, fn] : list) fn(event);
}

OverlayObject* OverlayObject::hitTest(double px, double py) {
    if (!visible || !mouseEnabled) return nullptr;
    const double lx = px - x, ly = py - y;
    // Children are tried even where the point is off this object's own shapes, since they may
    // reach beyond them.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (OverlayObject* hit = (*it)->hitTest(lx, ly)) return hit;
    return hitsOwnContent(lx, ly) ? this : nullptr;
}

void OverlayObject::render(Renderer& renderer, double ox, double oy, double parentAlpha) {
    if (!visible) return;
    const double a = parentAlpha * alpha;
    // Alpha multiplies down the tree, so nothing below a fully faded object could show. hitTest
    // does not look at alpha.
    if (a <= 0) return;
    ox += x, oy += y;
    if (!graphics.empty()) {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        graphics.tessellate(ox, oy, a, vertices, indices);
        renderer.drawTriangles(nullptr, TextureSmoothing::None, BlendMode::Normal, vertices.data(),
                               static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    }
    // Walks a copy, so a child's own render may change the list without upsetting the loop.
    const auto list = children_;
    for (auto& c : list) c->render(renderer, ox, oy, a);
}

}  // namespace rt
