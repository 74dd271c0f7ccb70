/*
 * Checks the small calling helpers that decide which parameters a function gets and when it runs.
 * The first two work at once and compare return values; the nextTick test needs the fixture's
 * loop, since its callbacks run only when flushed.
 */
#include <string>
#include <vector>

#include "PromiseFixture.h"
#include "lib/utils/functions/nextTick.h"
#include "lib/utils/functions/optionally.h"
#include "lib/utils/functions/spread.h"
#include "support/ValueEquality.h"

namespace lib::test {
namespace {

// The function gets the larger of its declared and the required number of parameters. With three
// given, one declared and none required it gets one; a required parameter that is absent still
// counts, so an empty list with one required gives 1.
TEST(Optionally, PassesAsManyParametersAsDeclaredOrRequired) {
    const rt::Args three{1, 2, 3};
    auto count = [](const rt::Args& args) { return rt::Value(args.size()); };
    struct Case {
        DeclaredFunction fn;
        rt::Args params;
        std::size_t required;
        rt::Value expected;
    };
    const std::vector<Case> cases = {
        {[] { return "none"; }, three, 0, "none"},
        {[](const rt::Value& a) { return a; }, three, 0, 1},
        {[](const rt::Value& a, const rt::Value& b) { return a.toString() + b.toString(); }, three, 0, "12"},
        // Missing parameters are undefined.
        {[](const rt::Value& a, const rt::Value& b) { return a.toString() + b.toString(); },
         {1},
         0,
         "1undefined"},
        // A function of the whole list declares none: it gets only the required ones.
        {count, three, 0, 0},
        {count, three, 2, 2},
        {count, {}, 1, 1},
        {rt::Value(rt::Function(count)), three, 1, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(optionally(cases[i].fn, cases[i].params, cases[i].required), cases[i].expected)
            << "case " << i;
    // A value that is not a function makes an empty DeclaredFunction, which tests false.
    EXPECT_FALSE(DeclaredFunction(rt::Value(3)));
}

TEST(Spread, CallsWithTheListsElements) {
    auto joined = spread([](const rt::Value& a, const rt::Value& b, const rt::Value& c) {
        return a.toString() + b.toString() + c.toString();
    });
    EXPECT_EQ(joined(rt::Value::array({"x", 2, true})), "x2true");
}

TEST_F(PromiseFixture, NextTickRunsLaterWithItsParametersAndReportsWhatItThrows) {
    std::vector<rt::Value> seen;
    nextTick(
        [&](const rt::Args& args) {
            seen = args;
            return rt::Value();
        },
        rt::Args{1, "a"});
    nextTick([] { throw rt::Thrown("tick"); });
    // Nothing has run yet, even though both ticks are queued.
    EXPECT_TRUE(seen.empty());
    flush();
    EXPECT_EQ(seen, (std::vector<rt::Value>{1, "a"}));
    ASSERT_EQ(uncaughtErrors().size(), 1u);
    // The thrown value is reported as it is, and the first tick has still run.
    EXPECT_EQ(uncaughtErrors()[0], "tick");
}

}  // namespace
}  // namespace lib::test
