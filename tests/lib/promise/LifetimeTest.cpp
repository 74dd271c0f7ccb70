/*
 * Checks that promises are freed once nobody needs them and that very long chains neither settle
 * nor unwind by recursion. Objects are watched through weak pointers, which must expire after the
 * strong holders leave their scope. Inner blocks mark that point, so moving a check across a
 * closing brace changes what it proves.
 */
#include <memory>
#include <optional>
#include <vector>

#include "PromiseFixture.h"
#include "lib/promise/PromiseGroup.h"
#include "lib/promise/Resolver.h"
#include "support/ValueEquality.h"

namespace lib::test {
namespace {

using PromiseLifetime = PromiseFixture;

TEST_F(PromiseLifetime, SettledPromiseReleasesItsCallbacks) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> weak = token;
    Deferred d;
    d.promise().then([token] {}, [token] {}, [token](double) {});
    // From here the callbacks are the token's only owners. The Deferred stays alive to the end, so
    // the token can go only because settling drops the callbacks, including the two that never
    // run.
    token.reset();
    EXPECT_FALSE(weak.expired());
    d.resolve(1);
    flush();
    EXPECT_TRUE(weak.expired());
}

TEST_F(PromiseLifetime, ChainNobodyHoldsIsFreed) {
    std::vector<std::weak_ptr<Resolver>> links;
    std::weak_ptr<PromiseGroup> group;
    {
        Deferred d, adopted;
        Promise p = d.promise();
        for (int i = 0; i < 5; ++i) {
            // The callback returns a promise that never settles, so after the flush the chain is
            // still pending and must be freed in that state. It refers to adopted by reference,
            // which is why the flush happens inside the block.
            p = p.then([&adopted] { return adopted.promise(); }).otherwise([] {});
            links.push_back(p.resolver());
        }
        links.push_back(d.promise().resolver());
        links.push_back(PromiseGroup::when(d.promise(), Promise::endless()).resolver());
        links.push_back(Promise::all(d.promise(), adopted.promise()).resolver());
        d.resolve(1);
        flush();
    }
    flush();
    for (const auto& w : links) EXPECT_TRUE(w.expired());
}

TEST_F(PromiseLifetime, SettledGroupAndItsPromiseAreFreed) {
    std::weak_ptr<Resolver> weakPromise;
    std::weak_ptr<rt::Instance> weakGroup;
    {
        // The promise is rejected with the group as its value, and the group gives the promise
        // back. If each held the other strongly, neither would be freed.
        Promise p = PromiseGroup::when(Promise::resolvedWith(1), Promise::rejectedWith("e"));
        weakPromise = p.resolver();
        flush();
        ASSERT_TRUE(p.rejected());
        weakGroup = p.completionValue().instance();
        // The group still gives a promise with its outcome.
        EXPECT_TRUE(p.completionValue().as<PromiseGroup>()->promise() == p);
    }
    EXPECT_TRUE(weakPromise.expired());
    EXPECT_TRUE(weakGroup.expired());
}

TEST_F(PromiseLifetime, LongPendingChainIsFreedWithoutDeepRecursion) {
    std::weak_ptr<Resolver> last;
    {
        Deferred d;
        Promise p = d.promise();
        // Freeing one link from inside another's destructor would nest 200000 calls here and could
        // exhaust the stack.
        for (int i = 0; i < 200000; ++i) p = p.then([](const rt::Value& v) { return v; });
        last = p.resolver();
    }
    EXPECT_TRUE(last.expired());
}

TEST_F(PromiseLifetime, OutcomesPassDownALongChainWithoutDeepRecursion) {
    for (bool reject : {true, false}) {
        SCOPED_TRACE(reject ? "rejected" : "fulfilled");
        Deferred d;
        Promise p = d.promise();
        std::vector<Promise> branches;
        for (int i = 0; i < 200000; ++i) {
            // Gives link 100 a second listener, so the outcome must reach a side branch as well as
            // the main chain.
            if (i == 100) branches.push_back(p.otherwise([](const rt::Value& r) { return r; }));
            // Each link has a callback only for the other outcome, so this one passes straight on.
            p = reject ? p.then([](const rt::Value& v) { return v; }) : p.otherwise([](const rt::Value& r) { return r; });
        }
        if (reject)
            d.reject("gone");
        else
            d.resolve(7);
        // Checked before the flush: links without a matching callback pass the outcome on within
        // the resolve or reject call. The branch may have a callback to run, so it is checked only
        // after flushing.
        EXPECT_TRUE(p.completed());
        EXPECT_EQ(p.rejected(), reject);
        EXPECT_EQ(p.completionValue(), reject ? rt::Value("gone") : rt::Value(7));
        flush();
        ASSERT_TRUE(branches[0].resolved());
        EXPECT_EQ(branches[0].completionValue(), reject ? rt::Value("gone") : rt::Value(7));
    }
}

// Waiting callbacks of a loop that is destroyed are dropped; the next loop flushes its own.
TEST(PromiseQueue, SurvivesTheLoopThatWasFlushingIt) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> weak = token;
    {
        // This loop is never run, so the callback is still waiting when the loop is destroyed.
        rt::VirtualLoop first;
        Promise::resolvedWith(1).then([token] {});
        token.reset();
    }
    EXPECT_TRUE(weak.expired());
    rt::VirtualLoop second;
    bool ran = false;
    // If the queue still counted on the first loop for its flush, this callback would never run.
    Promise::resolvedWith(1).then([&] { ran = true; });
    second.runUntilIdle();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace lib::test
