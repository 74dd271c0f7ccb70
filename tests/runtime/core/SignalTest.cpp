#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "runtime/Signal.h"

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
