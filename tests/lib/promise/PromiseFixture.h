// A virtual loop and the uncaught errors it reported, for the promise tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"

namespace rt {
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// Value.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << v.toJSON();
}
}  // namespace rt

namespace lib::test {

class PromiseFixture : public ::testing::Test {
public:
    PromiseFixture() {
        // Uncaught errors are only collected and do not fail a test by themselves; a test that
        // expects none must check the list.
        loop.uncaughtError.add([this](const rt::Value& v) { uncaught.push_back(v); });
    }

    // Runs every turn due now (ticks, the flush timer, 0 ms timers).
    void flush() { loop.runUntilIdle(); }

    // A value that is not an Error gives a marked text instead of a null access, so the failed
    // comparison shows what was there.
    static std::string errorMessage(const rt::Value& v) {
        auto e = v.as<rt::Error>();
        return e ? e->message : "<not an error: " + v.toString() + ">";
    }

    // The expect helpers do not run the loop, so call flush or advance first. A failed state check
    // does not stop the value check after it.
    static void expectFulfilled(const Promise& p, const rt::Value& value) {
        EXPECT_TRUE(p.resolved()) << "completed: " << p.completed();
        EXPECT_EQ(p.completionValue(), value) << p.completionValue().toString();
    }
    static void expectRejected(const Promise& p, const rt::Value& reason) {
        EXPECT_TRUE(p.rejected()) << "completed: " << p.completed();
        EXPECT_EQ(p.completionValue(), reason) << p.completionValue().toString();
    }
    static void expectRejectedWithError(const Promise& p, const std::string& message) {
        EXPECT_TRUE(p.rejected()) << "completed: " << p.completed();
        EXPECT_EQ(errorMessage(p.completionValue()), message);
    }

    const std::vector<rt::Value>& uncaughtErrors() const { return uncaught; }

    rt::VirtualLoop loop;
    std::vector<rt::Value> uncaught;
};

}  // namespace lib::test
