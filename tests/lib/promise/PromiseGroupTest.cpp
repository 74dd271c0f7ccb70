/*
 * Checks what PromiseGroup::when makes of its members: one promise that waits for their outcomes
 * and completes with a PromiseGroup that records them. The group is the completion value after a
 * success and after a failure alike, so groupOf reads it in the same way for both. Members are
 * settled through a Deferred or come already settled, and flush() runs the queued callbacks before
 * their outcomes are read from the group.
 */
#include <string>

#include "PromiseFixture.h"
#include "lib/promise/PromiseGroup.h"
#include "support/ValueEquality.h"

namespace lib::test {
namespace {

using PromiseGroupTest = PromiseFixture;

std::shared_ptr<PromiseGroup> groupOf(const Promise& p) {
    return p.completionValue().as<PromiseGroup>();
}

TEST_F(PromiseGroupTest, EmptyListFulfilsAtOnce) {
    // With no member to wait for, the promise is fulfilled inside the call, so this case needs no
    // flush.
    Promise p = PromiseGroup::when(rt::Value::array());
    ASSERT_TRUE(p.resolved());
    auto group = groupOf(p);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->values(), rt::Value::array());
    EXPECT_EQ(group->errors(), rt::Value::array());
    EXPECT_EQ(group->toString(), "PromiseGroup success ");
}

TEST_F(PromiseGroupTest, MiddleRejectionSettlesAfterTheLastMember) {
    Deferred first, second, third;
    Promise p = PromiseGroup::when(rt::Value::array({first.promise(), second.promise(), third.promise()}));
    first.resolve("a");
    second.reject("e");
    flush();
    EXPECT_FALSE(p.completed());
    third.resolve("c");
    flush();
    ASSERT_TRUE(p.rejected());
    auto group = groupOf(p);
    ASSERT_TRUE(group);
    // errors() and values() keep one slot per member at the member's own index, with null where
    // the other outcome applies. results() holds both kinds, keyed by the index as text.
    EXPECT_EQ(group->errors(), rt::Value::array({nullptr, "e", nullptr}));
    EXPECT_EQ(group->values(), rt::Value::array({"a", nullptr, "c"}));
    EXPECT_EQ(group->results().get("1"), "e");
    EXPECT_EQ(group->getFirstError(), "e");
    EXPECT_EQ(group->toString(), "PromiseGroup errors 1=e; ");
    EXPECT_TRUE(group->promise() == p);
}

TEST_F(PromiseGroupTest, SuccessTextListsResultsInSettlingOrder) {
    Deferred d;
    Promise p = PromiseGroup::when(d.promise(), Promise::resolvedWith(2));
    // The second member is already settled and is recorded by this flush, before the first one
    // resolves, so 1=2 comes ahead of 0=1.
    flush();
    d.resolve(1);
    flush();
    auto group = groupOf(p);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->toString(), "PromiseGroup success 1=2; 0=1; ");
    EXPECT_EQ(rt::Value(group).toString(), group->toString());
}

TEST_F(PromiseGroupTest, KeyedObjectKeepsOutcomesByKey) {
    Promise p = PromiseGroup::when(rt::Value::object(
        {{"config", Promise::resolvedWith(1)}, {"lang", Promise::rejectedWith("missing")}}));
    flush();
    auto group = groupOf(p);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->results(), rt::Value::object({{"config", 1}, {"lang", "missing"}}));
    EXPECT_EQ(group->toString(), "PromiseGroup errors lang=missing; ");
}

TEST_F(PromiseGroupTest, NestedGroupGivesItsFirstError) {
    Promise inner =
        PromiseGroup::when(Promise::resolvedWith(1), Promise::rejectedWith(0), Promise::rejectedWith("deep"));
    Promise outer = PromiseGroup::when(Promise::resolvedWith("ok"), inner);
    flush();
    ASSERT_TRUE(outer.rejected());
    auto group = groupOf(outer);
    // The outer error is the inner group itself. The lookup goes into it, passes over the
    // rejection value 0 and gives "deep", although the text below lists both.
    EXPECT_EQ(group->getFirstError(), "deep");
    EXPECT_EQ(group->toString(), "PromiseGroup errors 1=PromiseGroup errors 1=0; 2=deep; ; ");
}

TEST_F(PromiseGroupTest, ReportsTheMeanProgress) {
    Deferred a, b;
    std::vector<double> seen;
    Promise p = PromiseGroup::when(a.promise(), b.promise());
    p.then({}, {}, [&](double v) { seen.push_back(v); });
    a.progress(0.5);
    b.progress(0.5);
    a.resolve(1);
    // The means are (0.5 + 0) / 2 = 0.25, (0.5 + 0.5) / 2 = 0.5 and (1 + 0.5) / 2 = 0.75. The last
    // comes twice because a fulfilment reports progress 1 twice.
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5, 0.75, 0.75}));
    b.resolve(2);
    flush();
    EXPECT_TRUE(p.resolved());
}

TEST_F(PromiseGroupTest, NonPromiseMemberRaises) {
    // Among several arguments a non-promise throws at the call, while a lone 5 gives a promise
    // that is still pending after 1000 ms.
    EXPECT_THROW(PromiseGroup::when(Promise::resolvedWith(1), 2), rt::Thrown);
    Promise never = PromiseGroup::when(5);
    loop.advance(1000);
    EXPECT_FALSE(never.completed());
}

}  // namespace
}  // namespace lib::test
