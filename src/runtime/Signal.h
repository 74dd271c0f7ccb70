// Typed observer lists: add, addOnce, remove, removeAll, dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

using SlotId = std::uint64_t;

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // Listeners run in subscription order. Returns the id that removes the listener.
    SlotId add(Listener fn) { return push(std::move(fn), false); }
    // A listener that is removed before its first call.
    SlotId addOnce(Listener fn) { return push(std::move(fn), true); }
    void remove(SlotId id) {
        for (auto& s : *slots_)
            if (s->id == id) s->removed = true;
        compact();
    }
    void removeAll() {
        for (auto& s : *slots_) s->removed = true;
        compact();
    }
    std::size_t numListeners() const {
        std::size_t n = 0;
        for (auto& s : *slots_) n += s->removed ? 0 : 1;
        return n;
    }
    bool has(SlotId id) const {
        for (auto& s : *slots_)
            if (s->id == id && !s->removed) return true;
        return false;
    }

    // Calls the listeners subscribed when the dispatch starts; one removed during the
    // dispatch is not called, one added during it waits for the next dispatch.
    void dispatch(Args... args) {
        // Compaction waits until the outermost dispatch ends, so indices stay valid and
        // listeners appended meanwhile lie past `count`.
        const std::size_t count = slots_->size();
        if (count == 0) return;
        ++depth_;
        struct Guard {
            Signal* s;
            ~Guard() {
                if (--s->depth_ == 0) s->compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < count; ++i) {
            std::shared_ptr<Slot> s = (*slots_)[i];
            if (s->removed) continue;
            if (s->once) s->removed = true;
            s->fn(args...);
        }
    }

private:
    struct Slot {
        SlotId id;
        Listener fn;
        bool once;
        bool removed = false;
    };
    std::shared_ptr<std::vector<std::shared_ptr<Slot>>> slots_ =
        std::make_shared<std::vector<std::shared_ptr<Slot>>>();
    SlotId next_ = 1;
    int depth_ = 0;

    SlotId push(Listener fn, bool once) {
        SlotId id = next_++;
        slots_->push_back(std::make_shared<Slot>(Slot{id, std::move(fn), once}));
        return id;
    }
    void compact() {
        if (depth_ > 0) return;
        std::erase_if(*slots_, [](const auto& s) { return s->removed; });
    }
};

}  // namespace rt
