/*
 * Stores listeners by type and runs them for one object or along a path of objects. A dispatch
 * fixes the path before any listener runs, then calls invoke() on each object until the event is
 * stopped. Entries are shared between the stored list and the copy that invoke() walks, so a
 * removal made by a listener takes effect at once through the removed flag.
 */
#include "runtime/display/EventDispatcher.h"

#include <algorithm>

namespace rt {

SlotId EventDispatcher::addEventListener(const std::string& type, Listener fn) {
    // Ids count up within this dispatcher and are not reused, so an old id cannot remove a newer
    // listener.
    const SlotId id = nextId_++;
    listeners_[type].push_back(std::make_shared<Entry>(Entry{id, std::move(fn)}));
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, SlotId id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    // A dispatch in progress holds its own copy of the list; the flag keeps it from calling this one.
    for (auto& e : it->second)
        if (e->id == id) e->removed = true;
    std::erase_if(it->second, [](const auto& e) { return e->removed; });
    if (it->second.empty()) listeners_.erase(it);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    if (type.empty()) {
        // Flags are set before clearing, because a running dispatch still holds these entries in
        // its copy.
        for (auto& [t, list] : listeners_)
            for (auto& e : list) e->removed = true;
        listeners_.clear();
        return;
    }
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& e : it->second) e->removed = true;
    listeners_.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && !it->second.empty();
}

void EventDispatcher::invoke(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    // The copied pointers also keep a listener's function alive while it runs, even if it removes
    // itself.
    const auto list = it->second;  // listeners may add or remove listeners meanwhile
    event.currentTarget_ = this;
    for (const auto& e : list) {
        if (e->removed) continue;
        e->fn(event);
        if (event.stopsImmediatePropagation()) return;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Objects on the path stay alive until the dispatch ends, even when a listener removes them.
    std::vector<std::shared_ptr<EventDispatcher>> keep;
    std::vector<EventDispatcher*> path{this};
    if (event.bubbles())
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) path.push_back(p);
    for (EventDispatcher* p : path)
        if (auto s = p->weak_from_this().lock()) keep.push_back(std::move(s));
    event.target_ = this;
    // Clearing the flags lets one event object be dispatched again after it was stopped.
    event.stopsPropagation_ = event.stopsImmediatePropagation_ = false;
    for (EventDispatcher* p : path) {
        p->invoke(event);
        if (event.stopsPropagation()) break;
    }
    event.currentTarget_ = nullptr;
}

// The caller supplies the path and its owning pointers, so neither the target's parents nor
// event.bubbles() is consulted.
void EventDispatcher::dispatchAlong(Event& event, EventDispatcher& target,
                                    const std::vector<std::shared_ptr<EventDispatcher>>& path) {
    event.target_ = &target;
    event.stopsPropagation_ = event.stopsImmediatePropagation_ = false;
    for (const auto& p : path) {
        p->invoke(event);
        if (event.stopsPropagation()) break;
    }
    event.currentTarget_ = nullptr;
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, const Value& data) {
    Event e(type, bubbles, data);
    dispatchEvent(e);
}

}  // namespace rt
