/*
 * Runs a table of small scenarios against Promise and Deferred, covering how outcomes, callbacks,
 * adoption and progress behave. Cases::all() builds the table, the parameterised suite turns its
 * entries into tests, and Holds runs the entry's function on a fresh fixture. The cases rest on
 * one model: settling queues the outcome callbacks and flush() runs them, while progress reports
 * and outcomes that find no matching callback travel at once. The lambdas capture locals of their
 * case by reference, so callbacks that are still queued have to be flushed before the case
 * returns.
 */
#include <functional>
#include <string>
#include <vector>

#include "PromiseFixture.h"
#include "lib/log/Log.h"
#include "lib/promise/CancellationError.h"
#include "lib/promise/Resolver.h"
#include "support/ValueEquality.h"

namespace lib::test {
namespace {

// One row of the table. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits or underscores, as GoogleTest requires.
struct PromiseCase {
    const char* name;
    // Returns void, which lets a case use the ASSERT macros. A failed ASSERT leaves that case's
    // lambda, and with it the rest of the test.
    std::function<void(PromiseFixture&)> run;
};

// Gives the cases access to the fixture's helpers.
struct Cases : PromiseFixture {
    // Static because the suite asks for the table while tests are being registered, before a
    // fixture object exists.
    static std::vector<PromiseCase> all();
};

// Builds an error object to throw, as opposed to a plain value such as a string. always() treats
// the two differently, as two of the cases below show.
rt::Value thrownError(const char* message) {
    return rt::Value(std::make_shared<rt::Error>(message));
}

std::vector<PromiseCase> Cases::all() {
    return {
        {"CallbackRunsAtTheNextFlushNotInsideThen",
         [](PromiseFixture& f) {
             std::vector<rt::Value> seen;
             Promise p = Promise::resolvedWith(5);
             // The promise is already fulfilled, yet the callback still waits for the flush, so
             // code after then() can rely on it not having run.
             p.then([&](const rt::Value& v) { seen.push_back(v); });
             EXPECT_TRUE(seen.empty());
             f.flush();
             EXPECT_EQ(seen, std::vector<rt::Value>{5});
         }},
        {"CallbackDoesNotRunInsideTheSettlingCall",
         [](PromiseFixture& f) {
             Deferred d;
             int calls = 0;
             // Both callbacks raise the same counter. The final count of 2 is therefore one call
             // for the fulfilment of the first Deferred and one for the rejection of the second.
             d.promise().then([&] { ++calls; }, [&] { ++calls; });
             d.resolve(1);
             EXPECT_EQ(calls, 0);
             Deferred e;
             e.promise().otherwise([&] { ++calls; });
             e.reject("x");
             EXPECT_EQ(calls, 0);
             f.flush();
             EXPECT_EQ(calls, 2);
         }},
        {"RegistrationOrderAndCallbacksAddedDuringAFlushRunInTheSameFlush",
         [](PromiseFixture& f) {
             std::vector<std::string> order;
             Promise p = Promise::resolvedWith(1);
             p.then([&] {
                 order.push_back("a");
                 // This is registered while the flush is running. It joins the end of the queue,
                 // behind "b", but still runs before the flush ends and so before the timer.
                 p.then([&] { order.push_back("nested"); });
             });
             p.then([&] { order.push_back("b"); });
             // Created after the flush timer: it runs after the flush, and only after it.
             rt::Loop::current().setTimeout(0, [&] { order.push_back("timer"); });
             f.flush();
             EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "nested", "timer"}));
         }},
        {"OutcomeWithoutCallbackPassesDownAtOnce",
         [](PromiseFixture&) {
             int calls = 0;
             // There is no rejection callback here, so the derived promise is rejected inside
             // then() and can be checked without a flush.
             Promise derived = Promise::rejectedWith("x").then([&] { ++calls; });
             expectRejected(derived, "x");
             Deferred d;
             // A fulfilment finds nothing to call in either otherwise(), so 2 passes through both
             // links during resolve() and the counter stays at 0.
             Promise chained = d.promise().otherwise([&] { ++calls; }).otherwise([&] { ++calls; });
             Promise passed = d.promise().then().then();
             d.resolve(2);
             expectFulfilled(passed, 2);
             expectFulfilled(chained, 2);
             EXPECT_EQ(calls, 0);
         }},
        {"ThrowingCallbackRejectsWithTheThrownValueItself",
         [](PromiseFixture& f) {
             Promise derived = Promise::resolvedWith(1).then([]() -> rt::Value { throw rt::Thrown("y"); });
             // A C++ exception that is not an rt::Thrown is turned into an error value with the
             // text of what(), whereas the thrown "y" above arrives unchanged.
             Promise fromStd = Promise::resolvedWith(1).then([] { throw std::runtime_error("boom"); });
             f.flush();
             expectRejected(derived, "y");
             EXPECT_EQ(errorMessage(fromStd.completionValue()), "boom");
             // The derived promises carry the failures, so nothing is reported as uncaught as
             // well.
             EXPECT_TRUE(f.uncaughtErrors().empty());
         }},
        {"RejectionCallbackReturningTurnsIntoFulfilment",
         [](PromiseFixture& f) {
             // A callback that returns nothing fulfils the derived promise with an empty
             // rt::Value; the rejection counts as handled.
             Promise nothing = Promise::rejectedWith("x").otherwise([] {});
             Promise value =
                 Promise::rejectedWith("x").otherwise([](const rt::Value& r) { return r.toString() + "!"; });
             f.flush();
             expectFulfilled(nothing, rt::Value());
             expectFulfilled(value, "x!");
         }},
        {"ReturnedPendingPromiseIsAdopted",
         [](PromiseFixture& f) {
             Deferred inner;
             Promise derived = Promise::resolvedWith(1).then([&] { return inner.promise(); });
             f.flush();
             // The callback has run, but the promise it returned is pending, so the derived one
             // stays open and later takes over that promise's rejection.
             EXPECT_FALSE(derived.completed());
             inner.reject("late");
             f.flush();
             expectRejected(derived, "late");
         }},
        {"AdoptsAPromiseThatSettlesLater",
         [](PromiseFixture& f) {
             Deferred outer, inner;
             // Resolving with a pending promise does not settle the outer one. It waits and then
             // takes the inner value 3, not the promise object.
             outer.resolve(inner.promise());
             EXPECT_FALSE(outer.promise().completed());
             inner.resolve(3);
             f.flush();
             expectFulfilled(outer.promise(), 3);
         }},
        {"ResolvingWithItselfRejectsWithATypeError",
         [](PromiseFixture&) {
             Deferred d;
             // A promise waiting for itself could not settle, so this is turned into a rejection
             // at once, without a flush. The same message also goes to the log.
             d.resolve(d.promise());
             ASSERT_TRUE(d.promise().rejected());
             auto e = d.promise().completionValue().as<rt::Error>();
             ASSERT_TRUE(e);
             EXPECT_EQ(e->name, "TypeError");
             EXPECT_EQ(e->message, "A Promise cannot be resolved with itself.");
             EXPECT_NE(Log::traces().find("A Promise cannot be resolved with itself."), std::string::npos);
         }},
        {"AdoptionDoesNotLockTheResolver",
         [](PromiseFixture& f) {
             Deferred d, inner;
             d.resolve(inner.promise());
             // The outer promise is still pending although it follows the inner one, so a direct
             // reject() gets in first. The 9 that arrives afterwards is ignored.
             d.reject("r");
             inner.resolve(9);
             f.flush();
             expectRejected(d.promise(), "r");
         }},
        {"SettlingTwiceIsIgnored",
         [](PromiseFixture& f) {
             Deferred d;
             d.resolve(1);
             // The first outcome stands. A second value, a rejection and a cancellation are
             // dropped without an exception.
             d.resolve(2);
             d.reject("x");
             d.promise().cancel("cancelled");
             f.flush();
             expectFulfilled(d.promise(), 1);
         }},
        {"CancelRejectsWithACancellationError",
         [](PromiseFixture& f) {
             Deferred d;
             d.promise().cancel("cancelled");
             // The cancellation has already settled the promise, so this value comes too late.
             d.resolve(1);
             f.flush();
             ASSERT_TRUE(d.promise().rejected());
             auto e = d.promise().completionValue().as<CancellationError>();
             ASSERT_TRUE(e);
             EXPECT_EQ(e->message, "cancelled");
         }},
        {"CancelledDerivedPromiseIgnoresItsCallbackResult",
         [](PromiseFixture& f) {
             Deferred d;
             int calls = 0;
             Promise derived = d.promise().then([&] {
                 ++calls;
                 return 5;
             });
             // Cancelling settles the derived promise but does not detach its callback from the
             // source. The callback still runs once, and its 5 is thrown away because the outcome
             // is fixed. A null reason gives the message "null".
             derived.cancel(nullptr);
             d.resolve(1);
             f.flush();
             EXPECT_EQ(calls, 1);
             EXPECT_EQ(errorMessage(derived.completionValue()), "null");
         }},
        {"AlwaysThrowingAnErrorPassesTheOutcomeAndRethrowsLater",
         [](PromiseFixture& f) {
             // An error object thrown from always() does not replace the outcome: 4 stays a
             // fulfilment and "x" a rejection. The error itself surfaces later as uncaught, one
             // for each of the two promises.
             Promise ok =
                 Promise::resolvedWith(4).always([]() -> rt::Value { throw rt::Thrown(thrownError("bad")); });
             Promise ko = Promise::rejectedWith("x").always(
                 []() -> rt::Value { throw rt::Thrown(thrownError("worse")); });
             f.flush();
             expectFulfilled(ok, 4);
             expectRejected(ko, "x");
             ASSERT_EQ(f.uncaughtErrors().size(), 2u);
             const std::string text = f.uncaughtErrors()[0].toString();
             // The rethrown error's text gains a second line after the original message, so a
             // comparison with "Error: bad" alone would fail.
             EXPECT_EQ(text, "Error: bad\nRethrown from:");
         }},
        {"AlwaysThrowingANonErrorRejects",
         [](PromiseFixture& f) {
             // A thrown value that is not an error object does replace the outcome, and since the
             // promise carries it, it is not reported as uncaught.
             Promise p = Promise::resolvedWith(4).always([]() -> rt::Value { throw rt::Thrown("plain"); });
             f.flush();
             expectRejected(p, "plain");
             EXPECT_TRUE(f.uncaughtErrors().empty());
         }},
        {"AlwaysDoesNotWaitForAReturnedPromise",
         [](PromiseFixture& f) {
             Deferred never;
             // The returned promise is still pending at the check. Had it been adopted, the
             // outcome 4 would not have come through in this flush.
             Promise p = Promise::resolvedWith(4).always([&] { return never.promise(); });
             f.flush();
             expectFulfilled(p, 4);
         }},
        {"AfterOnARejectionFulfilsWithTheCallbackResult",
         [](PromiseFixture& f) {
             rt::Value seen;
             // after() hands its callback the outcome even when that is a rejection, and what the
             // callback returns becomes a fulfilment.
             Promise p = Promise::rejectedWith("x").after([&](const rt::Value& r) {
                 seen = r;
                 return true;
             });
             f.flush();
             EXPECT_EQ(seen, "x");
             expectFulfilled(p, true);
         }},
        {"SilentSwallowsBothOutcomes",
         [](PromiseFixture& f) {
             Promise ko = Promise::rejectedWith("x").silent();
             Promise ok = Promise::resolvedWith(1).silent();
             f.flush();
             // Neither the reason nor the value gets through: both promises end fulfilled with an
             // empty value.
             expectFulfilled(ko, rt::Value());
             expectFulfilled(ok, rt::Value());
         }},
        {"UsingReplacesTheValueAndPassesRejections",
         [](PromiseFixture& f) {
             Deferred later;
             // The replacement may itself be a promise, and then its outcome is awaited. For a
             // rejected source the replacement 2 is not used and "x" passes on.
             Promise replaced = Promise::resolvedWith(1).using_(later.promise());
             Promise rejected = Promise::rejectedWith("x").using_(2);
             later.resolve("v");
             f.flush();
             expectFulfilled(replaced, "v");
             expectRejected(rejected, "x");
         }},
        {"DoneRethrowsARejectionOneTurnAfterTheFlush",
         [](PromiseFixture& f) {
             // done() ends a chain, so a rejection that reaches it has no derived promise to go to
             // and is thrown out of the loop. The fulfilled one adds nothing, which is why exactly
             // one error is expected.
             Promise::rejectedWith("z").done();
             Promise::resolvedWith(1).done();
             f.flush();
             ASSERT_EQ(f.uncaughtErrors().size(), 1u);
             EXPECT_EQ(f.uncaughtErrors()[0], "z");
         }},
        {"ProgressOneBeforeAndAfterFulfilment",
         [](PromiseFixture& f) {
             Deferred d;
             std::vector<double> before, after;
             d.promise().then({}, {}, [&](double p) { before.push_back(p); });
             d.resolve(1);
             d.promise().then({}, {}, [&](double p) { after.push_back(p); });
             // A callback attached before the fulfilment hears 1 twice, one attached afterwards
             // hears it once. Both are compared before the flush because progress does not go
             // through the queue.
             EXPECT_EQ(before, (std::vector<double>{1, 1}));
             EXPECT_EQ(after, (std::vector<double>{1}));
             f.flush();
         }},
        {"ProgressIsSynchronousAndNotPassedDown",
         [](PromiseFixture& f) {
             Deferred d;
             std::vector<double> seen, derivedSeen;
             Promise derived = d.promise().then({}, {}, [&](double p) { seen.push_back(p); });
             derived.then({}, {}, [&](double p) { derivedSeen.push_back(p); });
             d.progress(0.5);
             EXPECT_EQ(d.promise().currentProgress(), 0.5);
             EXPECT_EQ(seen, std::vector<double>{0.5});
             // Progress stays with the promise it was reported on. The derived promise keeps 0 and
             // its callback is silent.
             EXPECT_EQ(derived.currentProgress(), 0);
             EXPECT_TRUE(derivedSeen.empty());
             d.reject("x");
             // A rejection leaves the progress where it was, unlike a fulfilment, which reports 1.
             EXPECT_EQ(d.promise().currentProgress(), 0.5);
             f.flush();
         }},
        {"ThrowingProgressCallbackDoesNotStopTheSettling",
         [](PromiseFixture& f) {
             Deferred d;
             // The exception is caught around the progress callback and reported as uncaught.
             // Otherwise it would leave resolve() before the other callbacks were queued, and the
             // second promise would stay pending.
             d.promise().then({}, {}, [](double) { throw rt::Thrown("progress"); });
             Promise second = d.promise().then([](const rt::Value& v) { return v; });
             d.resolve(7);
             f.flush();
             expectFulfilled(second, 7);
             // The number of errors is left open, since one fulfilment can report progress more
             // than once.
             ASSERT_FALSE(f.uncaughtErrors().empty());
             EXPECT_EQ(f.uncaughtErrors()[0], "progress");
         }},
        {"MoreCallbacksThanSlotsRunInOrderInOneFlush",
         [](PromiseFixture& f) {
             constexpr int n = 25000;
             std::vector<int> order;
             order.reserve(n);
             Deferred d;
             // The index is captured by value and the vector by reference, so each callback
             // records its own place in the order of registration.
             for (int i = 0; i < n; ++i) d.promise().then([&order, i] { order.push_back(i); });
             d.resolve(1);
             bool timerRan = false;
             // Set after the callbacks were queued, this timer finds all 25000 entries present. A
             // flush that left part of the queue for a later turn would fail the check inside it.
             rt::Loop::current().setTimeout(0, [&] {
                 timerRan = true;
                 EXPECT_EQ(order.size(), static_cast<std::size_t>(n));
             });
             f.flush();
             ASSERT_EQ(order.size(), static_cast<std::size_t>(n));
             EXPECT_TRUE(timerRan);
             for (int i = 0; i < n; ++i) ASSERT_EQ(order[i], i);
         }},
        {"EndlessNeverCompletes",
         [](PromiseFixture& f) {
             Promise p = Promise::endless();
             f.flush();
             // A long stretch of virtual time, 1e6 ms, shows that no timer settles the promise
             // either.
             f.loop.advance(1e6);
             EXPECT_FALSE(p.completed());
         }},
        {"PlainObjectThenableIsAdopted",
         [](PromiseFixture& f) {
             // An object counts as thenable when its "then" is a function. This one answers twice,
             // first fulfilling with "t" and then rejecting, and the second answer is ignored.
             rt::Value thenable =
                 rt::Value::object({{"then", rt::Value(rt::Function([](const rt::Args& args) {
                                         args[0].asFunction()(rt::Args{"t"});
                                         args[1].asFunction()(rt::Args{"ignored"});
                                         return rt::Value();
                                     }))}});
             EXPECT_TRUE(Promise::isThenable(thenable));
             // Having a member called "then" is not enough: the number 1 cannot be called.
             EXPECT_FALSE(Promise::isThenable(rt::Value::object({{"then", 1}})));
             Deferred d;
             d.resolve(thenable);
             f.flush();
             expectFulfilled(d.promise(), "t");
         }},
        {"ThenableWhoseThenThrowsRejectsUnlessItAnswered",
         [](PromiseFixture& f) {
             auto make = [](bool answerFirst) {
                 return rt::Value::object(
                     {{"then", rt::Value(rt::Function([answerFirst](const rt::Args& args) {
                           // With an answer given first, the exception that follows is ignored.
                           // Without one, it becomes the rejection.
                           if (answerFirst) args[0].asFunction()(rt::Args{1});
                           throw rt::Thrown("then failed");
                           // Not reached, but it makes rt::Value the lambda's return type, which
                           // would otherwise be deduced as void.
                           return rt::Value();
                       }))}});
             };
             Deferred failing, answered;
             failing.resolve(make(false));
             answered.resolve(make(true));
             f.flush();
             expectRejected(failing.promise(), "then failed");
             expectFulfilled(answered.promise(), 1);
         }},
    };
}

// Joins the fixture with GoogleTest's parameter interface. Each row gets its own object, so queued
// callbacks and recorded errors do not carry over from one case to the next.
class PromiseEdgeCase : public PromiseFixture, public ::testing::WithParamInterface<PromiseCase> {};

TEST_P(PromiseEdgeCase, Holds) {
    GetParam().run(*this);
}

// The last argument names the tests after their rows instead of numbering them, so a failure can
// be found and run on its own by name.
INSTANTIATE_TEST_SUITE_P(Promise, PromiseEdgeCase, ::testing::ValuesIn(Cases::all()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lib::test
