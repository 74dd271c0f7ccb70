/*
 * Checks the promise combinators and timing helpers against a virtual clock, so each test moves
 * time itself and can look just before and at a deadline. Tests build their promises first, then
 * call flush or advance, because outcomes are delivered in later turns of the loop; checks made
 * before that show what must still be pending. Times given to successive advance calls add up.
 * Adapters and loggers are registered through static calls rather than on the fixture, so the
 * tests that use them also remove them.
 */
#include <string>
#include <vector>

#include "PromiseFixture.h"
#include "support/ValueEquality.h"

namespace lib::test {
namespace {

using Combinators = PromiseFixture;

// The time counts from this call, not from when the promise is used. The timer's callback holds
// its own copy of the Deferred, which lets the promise settle after this function has returned.
rt::Value later(rt::VirtualLoop& loop, double ms, rt::Value value, bool reject = false) {
    Deferred d;
    loop.setTimeout(ms, [d, value, reject] { reject ? d.reject(value) : d.resolve(value); });
    return d.promise();
}

// Covers the argument forms: lists and several arguments give an array, a keyed object gives an
// object with the same keys, and plain values mix with promises. A lone promise counts as a
// one-element list, so 7 becomes [7].
TEST_F(Combinators, AllShapes) {
    Deferred seven;
    struct Case {
        const char* name;
        Promise result;
        rt::Value expected;
    };
    const std::vector<Case> cases = {
        {"no argument", Promise::all(), rt::Value::array()},
        {"empty keyed object", Promise::all(rt::Value::object()), rt::Value::object()},
        {"one promise", Promise::all(seven.promise()), rt::Value::array({7})},
        {"one list", Promise::all(rt::Value::array({Promise::resolvedWith(1), 2})), rt::Value::array({1, 2})},
        {"several arguments", Promise::all(1, Promise::resolvedWith("b")), rt::Value::array({1, "b"})},
        {"keyed object", Promise::all(rt::Value::object({{"a", Promise::resolvedWith(1)}, {"b", 2}})),
         rt::Value::object({{"a", 1}, {"b", 2}})},
        {"sparse list", Promise::all(rt::Value::array({rt::Value(), 3})), rt::Value::array({rt::Value(), 3})},
    };
    seven.resolve(7);
    // Even the empty cases and the already resolved seven are still pending here, since results
    // arrive in a later turn.
    for (const auto& c : cases) EXPECT_FALSE(c.result.completed()) << c.name;
    flush();
    for (const auto& c : cases) {
        EXPECT_TRUE(c.result.resolved()) << c.name;
        EXPECT_EQ(c.result.completionValue(), c.expected)
            << c.name << ": " << c.result.completionValue().toJSON();
    }
}

// The endless promise would hold the result back forever if all waited for each entry. x settles
// it at 5 ms, and y at 6 ms changes nothing.
TEST_F(Combinators, AllRejectsWithTheFirstRejectionWithoutWaiting) {
    Promise p = Promise::all(Promise::endless(), later(loop, 5, "x", true), later(loop, 6, "y", true));
    loop.advance(5);
    expectRejected(p, "x");
    loop.advance(5);
    expectRejected(p, "x");
}

TEST_F(Combinators, AnyAndSome) {
    Promise none = Promise::any(rt::Value::array());
    Promise one = Promise::any(rt::Value::array({Promise::rejectedWith("r"), Promise::resolvedWith("ok")}));
    Promise allFail = Promise::any(rt::Value::array({Promise::rejectedWith("r")}));
    // Results come in order of arrival, not list order: 2 arrives at 10 ms and 3 at 20 ms, giving
    // [2, 3] before 1 arrives at 30.
    Promise two =
        Promise::some(rt::Value::array({later(loop, 30, 1), later(loop, 10, 2), later(loop, 20, 3)}), 2);
    // One value fulfils and two are needed, so the two rejections make the count unreachable.
    Promise tooFew =
        Promise::some(rt::Value::array({1, Promise::rejectedWith("r"), Promise::rejectedWith("s")}), 2);
    Promise fromPromise = Promise::some(Promise::resolvedWith(rt::Value::array({1, 2})), 1);
    loop.advance(20);
    expectRejectedWithError(none, "No Promises were resolved.");
    expectFulfilled(one, "ok");
    // The entry's own reason "r" is replaced by the general error.
    expectRejectedWithError(allFail, "No Promises were resolved.");
    expectFulfilled(two, rt::Value::array({2, 3}));
    expectRejectedWithError(tooFew, "Too few Promises were resolved.");
    expectFulfilled(fromPromise, rt::Value::array({1}));
    // Moves the clock to 40 ms, past the late 1, to show that the settled result stays as it was.
    loop.advance(20);
    expectFulfilled(two, rt::Value::array({2, 3}));
}

TEST_F(Combinators, MapInParallel) {
    std::vector<std::string> calls;
    Promise empty = Promise::map(rt::Value::array(), [](const rt::Value& v) { return v; });
    // A callback taking the whole argument list declares no parameters and so gets none, which is
    // why calls starts with two "0" entries.
    Promise valueOnly = Promise::map(rt::Value::array({1, 2}), [&](const rt::Args& args) {
        calls.push_back(std::to_string(args.size()));
        return rt::Value();
    });
    // The callback runs as each entry arrives, so index 1 is seen at 10 ms and index 0 at 20 ms,
    // but the output keeps list order. The results array already has its full size of 2 at the
    // first call. The last inner delay ends at 25 ms, within the 30 advanced below.
    Promise mapped = Promise::map(
        rt::Value::array({later(loop, 20, 1), later(loop, 10, 2)}),
        [&](const rt::Value& v, const rt::Value& i, const rt::Value& results) {
            calls.push_back(v.toString() + "@" + i.toString() + "/" + std::to_string(results.size()));
            return Promise::delay(v.asNumber() * 10, 5);
        });
    Promise failing = Promise::map(rt::Value::array({1}), []() -> rt::Value { throw rt::Thrown("m"); });
    loop.advance(30);
    expectFulfilled(empty, rt::Value::array());
    expectFulfilled(mapped, rt::Value::array({10, 20}));
    expectRejected(failing, "m");
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "0", "2@1/2", "1@0/2"}));
    EXPECT_TRUE(valueOnly.resolved());
}

// Without an initial value an empty list gives null and a single entry is the result itself; with
// one, an empty list gives that value. A rejected entry rejects the fold with its reason.
TEST_F(Combinators, Reduce) {
    auto sum = [](const rt::Value& acc, const rt::Value& v) { return acc.asNumber() + v.asNumber(); };
    std::vector<std::string> indices;
    Promise empty = Promise::reduce(rt::Value::array(), sum);
    Promise emptyWithInitial = Promise::reduce(rt::Value::array(), sum, 10);
    Promise single = Promise::reduce(rt::Value::array({later(loop, 5, 4)}), sum);
    Promise folded = Promise::reduce(
        rt::Value::array({1, rt::Value(), Promise::resolvedWith(2), later(loop, 5, 3)}),
        [&](const rt::Value& acc, const rt::Value& v, const rt::Value& i, const rt::Value& list) {
            indices.push_back(i.toString() + "/" + std::to_string(list.size()));
            return acc.toString() + v.toString();
        },
        rt::Value());
    Promise plain = Promise::reduce(rt::Value::array({1, 2, 3}), sum);
    Promise rejected = Promise::reduce(rt::Value::array({1, Promise::rejectedWith("r"), 3}), sum);
    loop.advance(10);
    expectFulfilled(empty, nullptr);
    expectFulfilled(emptyWithInitial, 10);
    expectFulfilled(single, 4);
    expectFulfilled(plain, 6);
    expectRejected(rejected, "r");
    // An explicit undefined initial value starts the fold at index 0; the missing entry is skipped.
    expectFulfilled(folded, "undefined123");
    EXPECT_EQ(indices, (std::vector<std::string>{"0/4", "2/4", "3/4"}));
}

// Wrong kinds are thrown from the call itself, not delivered as a rejected promise, so no flush is
// needed.
TEST_F(Combinators, WrongArgumentKindsRaiseAtOnce) {
    auto fn = [](const rt::Value& v) { return v; };
    const std::string list = "Invalid parameter: expected an Array or Promise of an Array.";
    const std::string function = "Invalid parameter: expected a function.";
    auto messageOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const rt::Thrown& t) {
            return errorMessage(t.value);
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf([] { Promise::any(3); }), list);
    EXPECT_EQ(messageOf([] { Promise::some("x", 1); }), list);
    EXPECT_EQ(messageOf([&] { Promise::map(rt::Value::object(), fn); }), list);
    EXPECT_EQ(messageOf([&] { Promise::reduce(nullptr, fn); }), list);
    // The list is empty, so the callback would not be needed, yet its kind is still checked.
    EXPECT_EQ(messageOf([] { Promise::map(rt::Value::array(), rt::Value(1)); }), function);
    EXPECT_EQ(messageOf([] { Promise::reduce(rt::Value::array(), rt::Value()); }), function);
    EXPECT_EQ(messageOf([] { Promise::all(3, "x"); }), "no error");
}

// An adapter that returns something other than a promise is passed over, so ignoring does not stop
// adapting from being asked.
TEST_F(Combinators, WhenUsesTheFirstAdapterThatGivesAPromise) {
    Promise special = Promise::resolvedWith("adapted");
    rt::Value ignoring = rt::Function([](const rt::Args&) { return rt::Value(1); });
    rt::Value adapting = rt::Function(
        [special](const rt::Args& args) { return args[0] == "special" ? rt::Value(special) : rt::Value(); });
    Promise::registerAdapter(ignoring);
    Promise::registerAdapter(adapting);
    // Registering the same adapter again adds nothing: the single unregister below is enough to
    // remove it.
    Promise::registerAdapter(adapting);
    // Equality here shows that the adapter's own promise is returned, not a new one with the same
    // value.
    EXPECT_TRUE(Promise::when("special") == special);
    Promise other = Promise::when("other");
    Promise::unregisterAdapter(adapting);
    Promise::unregisterAdapter(ignoring);
    EXPECT_FALSE(Promise::when("special") == special);
    flush();
    expectFulfilled(other, "other");
}

// A delay is a minimum measured from the call. The early value is held until 30 ms, while the
// rejection at 50 ms, already past its delay of 10, passes at 50 and not at 60. A negative delay
// acts as 0.
TEST_F(Combinators, DelayKeepsItsTime) {
    Promise negative = Promise::delay(1, -5);
    Promise value = Promise::delay("v", 100);
    Promise slowRejection = Promise::delay(later(loop, 50, "late", true), 10);
    Promise fastPromise = Promise::delay(Promise::resolvedWith("early"), 30);
    loop.advance(0);
    expectFulfilled(negative, 1);
    loop.advance(29);
    EXPECT_FALSE(fastPromise.completed());
    loop.advance(1);
    expectFulfilled(fastPromise, "early");
    loop.advance(19);
    EXPECT_FALSE(slowRejection.completed());
    loop.advance(1);
    expectRejected(slowRejection, "late");
    loop.advance(49);
    EXPECT_FALSE(value.completed());
    loop.advance(1);
    expectFulfilled(value, "v");
}

TEST_F(Combinators, TimeoutKeepsItsTimeAndIgnoresLateValues) {
    Promise never = Promise::timeout(Promise::endless(), 100);
    Promise rejectsFirst = Promise::timeout(later(loop, 10, "r", true), 100);
    Promise arrivesLate = Promise::timeout(later(loop, 150, "late"), 100);
    Promise inTime = Promise::timeout(later(loop, 99, "ok"), 100);
    loop.advance(10);
    expectRejected(rejectsFirst, "r");
    // The clock is now at 99 ms: inTime has just made it, and never is one step short of its
    // limit.
    loop.advance(89);
    EXPECT_FALSE(never.completed());
    expectFulfilled(inTime, "ok");
    loop.advance(1);
    expectRejectedWithError(never, "Promise timed out.");
    expectRejectedWithError(arrivesLate, "Promise timed out.");
    // At 200 ms the value due at 150 has arrived, and the timeout error still stands.
    loop.advance(100);
    expectRejectedWithError(arrivesLate, "Promise timed out.");
    expectRejected(rejectsFirst, "r");
}

// The 50 ms start when the value arrives at 20, so waited is pending at 69 and fulfilled at 70. A
// rejection passes through with its reason.
TEST_F(Combinators, WaitStartsAtTheFulfilmentCallback) {
    Deferred d;
    Promise waited = d.promise().wait(50);
    Promise rejected = Promise::rejectedWith("x").wait(50);
    loop.advance(20);
    d.resolve("v");
    loop.advance(49);
    EXPECT_FALSE(waited.completed());
    expectRejected(rejected, "x");
    loop.advance(1);
    expectFulfilled(waited, "v");
}

TEST_F(Combinators, LogReportsOutcomesToTheLoggerList) {
    std::vector<std::string> lines;
    rt::Value logger = rt::Function([&](const rt::Args& args) {
        std::string line;
        for (const auto& a : args) line += a.toString() + "|";
        lines.push_back(line);
        return rt::Value();
    });
    // No logger is registered yet, so this call leaves no entry in lines.
    Promise::log("none", LogLevel::INFO, "nobody listens");
    Promise::registerLogger(logger);
    Promise ok = Promise::resolvedWith(1).log("cat");
    // The second argument replaces the word Promise at the start of the message.
    Promise ko = Promise::rejectedWith("r").log("cat", "Load");
    // Outcomes are logged when the promises settle, so the flush must come before the logger is
    // removed.
    flush();
    Promise::log("direct", LogLevel::WARN, "m", rt::Args{"extra"});
    Promise::unregisterLogger(logger);
    expectFulfilled(ok, 1);
    expectRejected(ko, "r");
    // Loggers get category, level as a number, message, then extra parameters; a resolved promise
    // reports 2 and a rejected one 8. Logging passes the outcome on unchanged.
    EXPECT_EQ(lines, (std::vector<std::string>{"cat|2|Promise resolved with value: 1|",
                                               "cat|8|Load rejected with reason: r|", "direct|6|m|extra|"}));
}

// What the logger throws decides the result: an Error goes to the loop's uncaught errors and the
// promise keeps its value 1, while another thrown value becomes the promise's rejection and is not
// reported.
TEST_F(Combinators, LogWithAThrowingLogger) {
    rt::Value throwsError = rt::Function(
        [](const rt::Args&) -> rt::Value { throw rt::Thrown(std::make_shared<rt::Error>("logger broke")); });
    rt::Value throwsText = rt::Function([](const rt::Args&) -> rt::Value { throw rt::Thrown("text"); });
    Promise::registerLogger(throwsError);
    Promise passed = Promise::resolvedWith(1).log("cat");
    flush();
    Promise::unregisterLogger(throwsError);
    Promise::registerLogger(throwsText);
    Promise rejected = Promise::resolvedWith(1).log("cat");
    flush();
    Promise::unregisterLogger(throwsText);
    expectFulfilled(passed, 1);
    expectRejected(rejected, "text");
    ASSERT_EQ(uncaughtErrors().size(), 1u);
    EXPECT_EQ(uncaughtErrors()[0], "Error: logger broke\nRethrown from:");
}

}  // namespace
}  // namespace lib::test
