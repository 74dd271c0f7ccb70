/*
 * Checks a queue with a fixed number of slots: entering returns a promise that fulfils on
 * admission, and an exit frees a slot for the next in line. Entries that find a free slot wait for
 * a timer, 10 ms unless an interval is given, while an exit admits a waiting entry without one.
 * Virtual time makes the moment of each admission exact.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/utils/Queue.h"
#include "runtime/Loop.h"

namespace {

class QueueTest : public ::testing::Test {
protected:
    void at(double ms) { loop.advance(ms - loop.now()); }
    // Enters `name` and notes when its admission callback runs.
    void enter(lib::Queue& q, const std::string& name) {
        q.enter(name).then([this](const rt::Value& v) { admitted.push_back({v.asString(), loop.now()}); });
    }
    struct Admission {
        std::string name;
        double at;
        bool operator==(const Admission&) const = default;
    };
    rt::VirtualLoop loop;
    std::vector<Admission> admitted;
};

TEST_F(QueueTest, BurstIsAdmittedTogetherTenMsAfterTheLastEntryThenOnePerExit) {
    lib::Queue q(2);
    for (int i = 0; i < 5; ++i) {
        enter(q, std::string(1, static_cast<char>('a' + i)));
        at(loop.now() + 2);
    }
    // The fifth entry came at 8 ms; every entry that found a free slot restarted the wait.
    at(17);
    // 8 + 10 = 18, so at 17 ms even the first entry, waiting since 0, has not been admitted.
    EXPECT_TRUE(admitted.empty());
    at(18);
    EXPECT_EQ(admitted, (std::vector<Admission>{{"a", 18}, {"b", 18}}));
    EXPECT_EQ(q.busy, 2u);
    at(30);
    q.exit();
    loop.runUntilIdle();
    EXPECT_EQ(admitted.back(), (Admission{"c", 30}));  // at once, not after a timer
    q.exit();
    q.exit();
    loop.runUntilIdle();
    EXPECT_EQ(admitted.size(), 5u);
    EXPECT_EQ(admitted[4], (Admission{"e", 30}));
    // Nobody is waiting any more but two slots are still taken. Two of these exits free them, and
    // the other three find busy at 0, where an unsigned count would otherwise wrap.
    for (int i = 0; i < 5; ++i) q.exit();
    EXPECT_EQ(q.busy, 0u);  // extra exits stop at 0
}

TEST_F(QueueTest, IntervalAdmitsOneEntryPerIntervalAfterTheLastEntry) {
    lib::Queue q(3, 100);
    enter(q, "a");
    enter(q, "b");
    enter(q, "c");
    at(1000);
    // All three slots are free from the start, yet admissions are still spaced 100 ms apart,
    // counted from the entries at 0.
    EXPECT_EQ(admitted, (std::vector<Admission>{{"a", 100}, {"b", 200}, {"c", 300}}));
}

TEST_F(QueueTest, IntervalQueueAdmitsTheNextAtOnceOnExit) {
    lib::Queue q(1, 100);
    enter(q, "a");
    enter(q, "b");
    at(500);
    // The only slot is held by a, so b is still waiting long after its interval would have passed.
    EXPECT_EQ(admitted, (std::vector<Admission>{{"a", 100}}));
    q.exit();
    loop.runUntilIdle();
    EXPECT_EQ(admitted.back(), (Admission{"b", 500}));
}

TEST_F(QueueTest, EntryIsFulfilledWithItsOwnValueAndNeverWithinEnter) {
    lib::Queue q(1);
    rt::Value o = rt::Value::object({{"id", 1}});
    auto p = q.enter(o);
    // Even with a free slot the promise is still open when enter returns, so the caller can attach
    // callbacks before admission.
    EXPECT_FALSE(p.completed());
    at(10);
    ASSERT_TRUE(p.resolved());
    EXPECT_TRUE(p.completionValue().strictEquals(o));  // the same object, not a copy
}

TEST_F(QueueTest, QueueWithoutSlotsNeverAdmitsAndADestroyedQueueLeavesNoTimerBehind) {
    lib::Queue none(0);
    auto p = none.enter(1);
    {
        lib::Queue gone(1);
        // The queue is destroyed while this entry's timer is pending. If the timer outlived it,
        // the advance below would run a callback on a dead queue.
        gone.enter(2);
    }
    at(1000);
    EXPECT_FALSE(p.completed());
}

}  // namespace
