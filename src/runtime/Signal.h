// Typed observer lists: add, addOnce, remove, removeAll, dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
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
    Signal(Signal&& other) noexcept : state_(std::exchange(other.state_, nullptr)), next_(other.next_) {}
    // The listeners this signal had go; a dispatch of them under way goes on to its end.
    Signal& operator=(Signal&& other) noexcept {
        if (this == &other) return *this;
        State* old = std::exchange(state_, std::exchange(other.state_, nullptr));
        next_ = other.next_;
        release(old);
        return *this;
    }
    // A dispatch under way when the signal goes calls no further listener.
    ~Signal() {
        if (state_) state_->gone = true;
        release(state_);
    }

    // Listeners run in subscription order. Returns the id that removes the listener.
    SlotId add(Listener fn) { return push(std::move(fn), false); }
    // A listener that is removed before its first call.
    SlotId addOnce(Listener fn) { return push(std::move(fn), true); }
    void remove(SlotId id) {
        if (!state_) return;
        for (auto& s : state_->slots)
            if (s->id == id) markRemoved(*state_, *s);
        compact(*state_);
    }
    void removeAll() {
        if (!state_) return;
        for (auto& s : state_->slots) markRemoved(*state_, *s);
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
        State* const state = state_;
        const std::size_t count = state->slots.size();
        ++state->depth;
        // The list is freed by the outermost dispatch when the signal let go of it meanwhile.
        struct Guard {
            State* st;
            ~Guard() {
                if (--st->depth == 0 && (st->orphaned || st->dirty)) finish(st);
            }
        } guard{state};
        // No slot is erased while a dispatch runs and the list lives until the outermost one
        // ends, so a plain pointer to the slot stays valid through its call.
        for (std::size_t i = 0; i < count && !state->gone; ++i) {
            Slot* s = state->slots[i].get();
            if (s->removed) continue;
            if (s->once) markRemoved(*state, *s);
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
    // Owned by the signal, and by the dispatches under way once the signal let go of it (at its
    // destruction or a move onto it), so that they may outlive it. Made by the first listener.
    struct State {
        std::vector<std::unique_ptr<Slot>> slots;
        int depth = 0;          // dispatches under way
        bool gone = false;      // the signal was destroyed: dispatches stop
        bool orphaned = false;  // no signal holds the list: the outermost dispatch frees it
        bool dirty = false;     // a slot is marked removed
    };
    State* state_ = nullptr;
    SlotId next_ = 1;

    static void release(State* st) {
        if (!st) return;
        if (st->depth > 0)
            st->orphaned = true;
        else
            delete st;
    }
    // After the outermost dispatch: the list goes when no signal holds it, else the removed slots.
    [[gnu::noinline]] static void finish(State* st) {
        if (st->orphaned)
            delete st;
        else
            compact(*st);
    }
    static void markRemoved(State& st, Slot& s) {
        s.removed = true;
        st.dirty = true;
    }
    SlotId push(Listener fn, bool once) {
        SlotId id = next_++;
        if (!state_) state_ = new State;
        state_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(fn), once}));
        return id;
    }
    static void compact(State& st) {
        if (st.depth > 0 || !st.dirty) return;
        std::erase_if(st.slots, [](const auto& s) { return s->removed; });
        st.dirty = false;
    }
};

}  // namespace rt
