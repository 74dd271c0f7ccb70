/*
 * Exercises a signal whose listeners add, remove, move, destroy or throw while it is dispatching.
 * Listeners mostly append a letter, often with the dispatched number, to a log, so one string
 * shows who ran and in what order. Ids returned by add are used to remove listeners later, and
 * shared tokens captured by value show through their use count when the listeners themselves have
 * been freed.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "runtime/Signal.h"

// The first dispatch logs a1o1b1. The once listener is then gone and b is removed by its id, so
// the second adds only a2 and one listener is left.
TEST(Signal, DispatchesInSubscriptionOrderAndOnceListenersGo) {
    rt::Signal<int> s;
    std::string log;
    s.add([&](int v) { log += "a" + std::to_string(v); });
    s.addOnce([&](int v) { log += "o" + std::to_string(v); });
    auto id = s.add([&](int v) { log += "b" + std::to_string(v); });
    s.dispatch(1);
    s.remove(id);
    s.dispatch(2);
    EXPECT_EQ(log, "a1o1b1a2");
    EXPECT_EQ(s.numListeners(), 1u);
}

// In the first dispatch the second listener is removed before its turn, and the one just added
// waits for the next dispatch. The second dispatch logs "1" and "n", adds another waiting
// listener, and repeats the removal of an id that is already gone.
TEST(Signal, ListenersMayAddAndRemoveDuringDispatch) {
    rt::Signal<> s;
    std::string log;
    rt::SlotId second = 0;
    s.add([&] {
        log += "1";
        s.remove(second);
        s.add([&] { log += "n"; });
    });
    second = s.add([&] { log += "2"; });
    s.dispatch();
    EXPECT_EQ(log, "1");
    s.dispatch();
    EXPECT_EQ(log, "11n");
}

// The second listener is removed before its turn, and the second dispatch finds nobody to call, so
// the count stays at 1.
TEST(Signal, RemoveAllDuringDispatchStopsTheRest) {
    rt::Signal<> s;
    int calls = 0;
    s.add([&] {
        ++calls;
        s.removeAll();
    });
    s.add([&] { ++calls; });
    s.dispatch();
    s.dispatch();
    EXPECT_EQ(calls, 1);
}

TEST(Signal, AListenerMayDestroyTheSignalDuringItsDispatch) {
    auto s = std::make_unique<rt::Signal<int>>();
    std::string log;
    s->add([&](int v) {
        log += "a" + std::to_string(v);
        s.reset();
    });
    s->add([&](int v) { log += "b" + std::to_string(v); });
    s->dispatch(1);  // the sanitizer build tells if the dispatch touched the freed signal
    EXPECT_EQ(log, "a1");
}

// Dispatching, removing and asking on a signal that has had no listener must do nothing. A later
// move carries the listener along, so 3 is logged through the new signal.
TEST(Signal, ASignalWithoutListenersAnswersAndTakesItsFirstLater) {
    rt::Signal<int> s;
    s.dispatch(1);
    s.remove(1);
    s.removeAll();
    EXPECT_EQ(s.numListeners(), 0u);
    EXPECT_FALSE(s.has(1));
    std::string log;
    auto id = s.add([&](int v) { log += "a" + std::to_string(v); });
    EXPECT_TRUE(s.has(id));
    s.dispatch(2);
    rt::Signal<int> moved = std::move(s);
    moved.dispatch(3);
    EXPECT_EQ(log, "a2a3");
}

TEST(Signal, AListenerMayDestroyTheSignalsOwnerOrTheSignalInANestedDispatch) {
    struct Owner {
        rt::Signal<int> changed;
    };
    // The owner goes in the outer dispatch, or in a dispatch the first listener starts.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "outer");
        auto owner = std::make_unique<Owner>();
        auto token = std::make_shared<int>();
        std::string log;
        owner->changed.add([&, nested](int v) {
            log += "a" + std::to_string(v);
            // In the nested case the log reads a1 then a2: the inner dispatch destroys the owner,
            // and the outer one must then stop before b as well.
            if (nested && v == 1) owner->changed.dispatch(2);
            else owner.reset();
        });
        // The captured copy raises the token's count to 2. It is back at 1 only if this listener
        // was freed once the dispatch ended.
        owner->changed.add([&, token](int v) { log += "b" + std::to_string(v); });
        owner->changed.dispatch(1);
        EXPECT_EQ(log, nested ? "a1a2" : "a1");
        EXPECT_EQ(token.use_count(), 1) << "the listeners went with the list";
    }
}

TEST(Signal, AMoveDuringADispatchKeepsThatDispatchGoing) {
    std::string log;
    auto token = std::make_shared<int>();
    // Moved away: the listeners go with the signal they were moved into, the dispatch runs on.
    {
        rt::Signal<> s;
        std::unique_ptr<rt::Signal<>> taken;
        s.add([&] {
            log += "1";
            // The running dispatch goes on to 2 and 3 although s no longer owns the listeners.
            // When 3 destroys the signal that does, 4 must not run.
            taken = std::make_unique<rt::Signal<>>(std::move(s));
        });
        s.add([&, token] { log += "2"; });
        s.add([&] {
            log += "3";
            taken.reset();
        });
        s.add([&] { log += "4"; });
        s.dispatch();
        EXPECT_EQ(log, "123");
        EXPECT_EQ(token.use_count(), 1);
        s.dispatch();
        EXPECT_EQ(s.numListeners(), 0u);
        const rt::SlotId id = s.add([&] { log += "n"; });
        // Four listeners were added before, so the next id is 5. Starting over would let an old id
        // name a new listener.
        EXPECT_EQ(id, 5u) << "ids go on from the moved-from signal";
        s.dispatch();
        EXPECT_EQ(log, "123n");
    }
    // Moved onto: the signal gets the other's listeners; the dispatch of its old ones runs on.
    log.clear();
    {
        rt::Signal<> s, other;
        other.add([&] { log += "o"; });
        s.add([&] {
            log += "1";
            // The old listener 2 still runs in this dispatch, while "o" waits for the next one.
            // The token shows that the old list is freed afterwards.
            s = std::move(other);
        });
        s.add([&, token] { log += "2"; });
        s.dispatch();
        EXPECT_EQ(log, "12");
        EXPECT_EQ(token.use_count(), 1);
        s.dispatch();
        EXPECT_EQ(log, "12o");
        EXPECT_EQ(s.numListeners(), 1u);
    }
}

// The outer dispatch logs o1 and starts a nested one, where the once listener is already spent: a2
// runs and removes b. Back in the outer dispatch a1 runs and b is skipped, giving o1a2a1.
TEST(Signal, ReentrantDispatchesCallOnceListenersOnceAndHonourRemovals) {
    rt::Signal<int> s;
    std::string log;
    rt::SlotId last = 0;
    s.addOnce([&](int v) {
        log += "o" + std::to_string(v);
        s.dispatch(v + 1);
    });
    s.add([&](int v) {
        log += "a" + std::to_string(v);
        // Removed by the nested dispatch: gone at once, before the list is compacted.
        if (v == 2)
            s.remove(last);
        else
            EXPECT_FALSE(s.has(last));
    });
    last = s.add([&](int v) { log += "b" + std::to_string(v); });
    s.dispatch(1);
    EXPECT_EQ(log, "o1a2a1");
    EXPECT_EQ(s.numListeners(), 1u);
    s.dispatch(5);
    EXPECT_EQ(log, "o1a2a1a5");
}

// The exception reaches the caller, yet the once listener and the removed one must both be gone,
// leaving only the thrower. The signal then has to accept and call a new listener as usual.
TEST(Signal, AThrowingListenerLeavesTheSignalSound) {
    rt::Signal<> s;
    std::string log;
    rt::SlotId other = 0;
    s.addOnce([&] { log += "o"; });
    s.add([&] {
        log += "t";
        s.remove(other);
        throw std::runtime_error("listener");
    });
    other = s.add([&] { log += "x"; });
    EXPECT_THROW(s.dispatch(), std::runtime_error);
    EXPECT_EQ(s.numListeners(), 1u);
    s.removeAll();
    s.add([&] { log += "n"; });
    s.dispatch();
    EXPECT_EQ(log, "otn");

    // The list of a signal destroyed before the throw is freed (the sanitizer build tells).
    auto gone = std::make_unique<rt::Signal<>>();
    gone->add([&] {
        gone.reset();
        throw std::runtime_error("after the signal went");
    });
    EXPECT_THROW(gone->dispatch(), std::runtime_error);
    EXPECT_EQ(gone, nullptr);
}
