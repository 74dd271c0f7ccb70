// Listeners by event type, and dispatch along the bubbling path (the object, then its parents).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/display/Event.h"

namespace rt {

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Listeners run in the order they were added. Returns the id that removes the listener.
    SlotId addEventListener(const std::string& type, Listener fn);
    // A listener of a derived event class (EnterFrameEvent, TouchEvent, ...).
    template <class E, class F>
    SlotId on(const std::string& type, F fn) {
        return addEventListener(type, [fn = std::move(fn)](Event& e) mutable {
            if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
        });
    }
    void removeEventListener(const std::string& type, SlotId id);
    // Every listener of the type, or of every type when the type is empty.
    void removeEventListeners(const std::string& type = "");
    bool hasEventListener(const std::string& type) const;

    // Runs the listeners of the target, then (when the event bubbles) of each parent in turn,
    // until one stops the propagation. Listeners added during a dispatch wait for the next one.
    void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false, const Value& data = Value());

    // Runs the event on each object of the path in order (the first is the target's own
    // place, or the first of its parents not yet notified), until one stops the propagation.
    static void dispatchAlong(Event& event, EventDispatcher& target,
                              const std::vector<std::shared_ptr<EventDispatcher>>& path);

protected:
    // The next object of the bubbling path; none for a plain dispatcher.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Entry {
        SlotId id;
        Listener fn;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
    SlotId nextId_ = 1;
    void invoke(Event& event);
};

}  // namespace rt
