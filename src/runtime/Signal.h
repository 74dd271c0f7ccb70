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

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    Signal(Signal&&) = default;
    Signal& operator=(Signal&&) = default;
    // A dispatch under way when the signal goes calls no further listener.
    ~Signal() {
        if (!state_) return;
        state_->gone = true;
        for (auto& s : state_->slots) s->removed = true;
    }

    // Listeners run in subscription order. Returns the id that removes the listener.
    SlotId add(Listener fn) { return push(std::move(fn), false); }
    // A listener that is removed before its first call.
    SlotId addOnce(Listener fn) { return push(std::move(fn), true); }
    void remove(SlotId id) {
        if (!state_) return;
        for (auto& s : state_->slots)
            if (s->id == id) s->removed = true;
        compact(*state_);
    }
    void removeAll() {
        if (!state_) return;
        for (auto& s : state_->slots) s->removed = true;
        compact(*state_);
    }
    std::size_t numListeners() const {
        std::size_t n = 0;
        if (!state_) return n;
        for (auto& s : state_->slots) n += s->removed ? 0 : 1;
        return n;
    }
    bool has(SlotId id) const {
        if (!state_) return false;
        for (auto& s : state_->slots)
            if (s->id == id && !s->removed) return true;
        return false;
    }

    // Calls the listeners subscribed when the dispatch starts; one removed during the
    // dispatch is not called, one added during it waits for the next dispatch. A listener may
    // destroy the signal (or its owner): the dispatch holds the list and stops there.
    void dispatch(Args... args) {
        // Compaction waits until the outermost dispatch ends, so indices stay valid and
        // listeners appended meanwhile lie past `count`.
        if (!state_ || state_->slots.empty()) return;
        std::shared_ptr<State> state = state_;
        const std::size_t count = state->slots.size();
        ++state->depth;
        struct Guard {
            State& st;
            ~Guard() {
                if (--st.depth == 0) compact(st);
            }
        } guard{*state};
        // No slot is erased while a dispatch runs (compaction waits for depth 0) and `state`
        // keeps the list, so a plain pointer to the slot stays valid through its call.
        for (std::size_t i = 0; i < count && !state->gone; ++i) {
            Slot* s = state->slots[i].get();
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
    // Shared with the dispatches under way, so that they outlive the signal. Made by the first
    // listener.
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int depth = 0;
        bool gone = false;
    };
    std::shared_ptr<State> state_;
    SlotId next_ = 1;

    SlotId push(Listener fn, bool once) {
        SlotId id = next_++;
        if (!state_) state_ = std::make_shared<State>();
        state_->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(fn), once}));
        return id;
    }
    static void compact(State& st) {
        if (st.depth > 0) return;
        std::erase_if(st.slots, [](const auto& s) { return s->removed; });
    }
};

}  // namespace rt
