/*
 * Pins down how a value behaves as a script-like variant: its text forms, truth, equality,
 * sharing, copying, release, JSON and exceptions. Containers are shared handles, so many tests
 * follow one object through several values and use identity, holders or a later change to tell
 * sharing from copying. Deep, cyclic and heavily shared graphs check that walking or freeing a
 * value ends without exhausting the stack or the time. Tests that build cycles clear them at the
 * end, since counted references cannot free a cycle.
 */
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "runtime/Value.h"

using rt::Value;

// The cases sit on both sides of the switches to exponent form: 1e20 is written out and 1e21 is
// not, 0.000001 is and 1e-7 is not. Digits are the fewest that read back as the same double, and
// negative zero loses its sign.
TEST(NumberToString, AgreesWithEcmaScript) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {-7, "-7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1e-7, "1e-7"},
        {5e-7, "5e-7"},
        {0.000001, "0.000001"},
        {1.5e-10, "1.5e-10"},
        {5e-324, "5e-324"},
        {9007199254740993.0, "9007199254740992"},  // 2^53+1 is not representable
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123.456, "123.456"},
        {-0.5, "-0.5"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::numberToString(c.n), c.text) << c.text;
}

// Empty containers and the text "0" count as true; only the empty text is false among texts.
TEST(Value, FalseLikeValues) {
    struct Case {
        Value v;
        bool truthy;
    } cases[] = {
        {Value(), false},       {Value(nullptr), false},      {Value(false), false},
        {Value(0), false},      {Value(std::nan("")), false}, {Value(""), false},
        {Value(true), true},    {Value(-1), true},            {Value("0"), true},
        {Value::array(), true}, {Value::object(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.truthy(), c.truthy) << c.v.toString();
}

// A plain copy is another handle, so "y" set through b is seen through a. A clone is separate, so
// "z" stays out of a.
TEST(Value, ContainersAreSharedByReference) {
    Value a = Value::object({{"x", 1}});
    Value b = a;
    b.set("y", 2);
    EXPECT_EQ(a.get("y").asNumber(), 2);
    EXPECT_TRUE(a.strictEquals(b));
    Value c = a.clone();
    c.set("z", 3);
    EXPECT_FALSE(a.has("z"));
    EXPECT_FALSE(a.strictEquals(c));
}

// Comparisons name the equality they mean: deepEquals or strictEquals.
static_assert(!std::equality_comparable<Value>);

TEST(Value, DeepAndStrictEqualityDiffer) {
    Value a = Value::object({{"x", Value::array({1, "t"})}});
    Value copy = a.clone();
    EXPECT_TRUE(a.deepEquals(copy));
    EXPECT_FALSE(a.strictEquals(copy));
    EXPECT_TRUE(Value("t").strictEquals(a.get("x")[1]));  // primitives by value
    EXPECT_FALSE(Value(1).strictEquals("1"));
}

TEST(Value, ConstAccessOnlyReadsAndMutableAccessCreates) {
    Value o = Value::object({{"a", 1}});
    const Value& read = o;
    // The const overloads return a const reference, so a read through them cannot insert. On a
    // mutable value, indexing with a new key creates the member.
    static_assert(std::is_same_v<decltype(read["a"]), const Value&>);
    static_assert(std::is_same_v<decltype(read[0]), const Value&>);
    EXPECT_EQ(read["a"].asNumber(), 1);
    EXPECT_TRUE(read["missing"].isUndefined());
    EXPECT_FALSE(o.has("missing"));
    o["made"] = 2;
    EXPECT_EQ(o.get("made").asNumber(), 2);
    const Value list = Value::array({1, 2});
    EXPECT_EQ(list[1].asNumber(), 2);
    // An array index past the end throws, whereas a missing object key reads as undefined.
    EXPECT_THROW(list[2], std::out_of_range);
    EXPECT_THROW(Value(1)["a"], std::bad_variant_access);
}

// Erasing "a" moves "c" up one place, so its lookup must follow. Setting "a" again puts it last
// instead of at its former place.
TEST(Value, ObjectKeepsInsertionOrderAcrossErase) {
    Value o = Value::object({{"b", 1}, {"a", 2}, {"c", 3}});
    o.asObject().erase("a");
    o.set("a", 4);
    EXPECT_EQ(o.toJSON(), R"({"b":1,"c":3,"a":4})");
    EXPECT_EQ(o.get("c").asNumber(), 3);
}

TEST(Value, DeepTreesAreReleasedWithoutRecursion) {
    Value root = Value::array();
    Value cur = root;
    for (int i = 0; i < 1000000; ++i) {
        Value next = i % 2 ? Value::array() : Value::object();
        if (cur.isArray())
            cur.push(next);
        else
            cur.set("n", next);
        cur = next;
    }
    // The innermost node still has its parent as a holder. Dropping this handle first leaves root
    // as the one whose release frees the whole chain.
    cur = Value();
    root = Value();  // would overflow the stack if each level's destructor called the next
}

// An array frees the objects among its items as it meets them: whatever else holds them or their
// parts keeps them whole, whatever the objects hold.
TEST(Value, ObjectsOfADyingArrayLeaveWhatOthersHoldWhole) {
    const auto grown = [] {
        Value o = Value::objectWithRoom(1);
        for (int i = 0; i < 12; ++i) o.set("k" + std::to_string(i), i);  // outgrows its node's room
        return o;
    };
    struct Case {
        const char* name;
        std::function<Value()> item;
        // What is kept of the item while its array dies: the item or one of its parts.
        std::function<Value(const Value& item)> kept;
    };
    const Case cases[] = {
        {"scalars, the object kept", [] { return Value::object({{"t", 3}, {"ice", true}}); },
         [](const Value& o) { return o; }},
        {"a text kept", [] { return Value::object({{"s", std::string(40, 'x')}}); },
         [](const Value& o) { return o["s"]; }},
        {"a nested object kept", [] { return Value::object({{"o", Value::object({{"a", Value::array({1})}})}}); },
         [](const Value& o) { return o["o"]; }},
        {"an array in a nested object kept",
         [] { return Value::object({{"o", Value::object({{"a", Value::array({Value::object({{"b", 2}})})}})}}); },
         [](const Value& o) { return o["o"]["a"]; }},
        {"an outgrown object kept", grown, [](const Value& o) { return o; }},
        {"a member of an outgrown object kept",
         [&] {
             Value o = grown();
             // This member is added after the object has outgrown its room.
             o.set("n", Value::array({Value::object({{"c", 1}})}));
             return o;
         },
         [](const Value& o) { return o["n"]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value array = Value::array();
        // The middle one of three items is kept, so the array has items to free both before and
        // after it.
        for (int i = 0; i < 3; ++i) array.push(c.item());
        Value kept = c.kept(array[1]);
        const std::string json = kept.toJSON();
        array = Value();
        // Once the array and the item's other parts are gone, the kept value must be the only
        // holder, with no count lost or left over.
        EXPECT_EQ(kept.holders(), 1u);
        EXPECT_EQ(kept.toJSON(), json);
        // The clone must not lean on the original's storage, so the original is dropped before the
        // clone is read.
        Value copy = kept.clone();
        kept = Value();
        EXPECT_EQ(copy.toJSON(), json);
    }
}

TEST(Value, AssigningAPartToItsWholeKeepsThePart) {
    Value v = Value::array({Value::object({{"k", "text"}})});
    // The right side refers into the array that this assignment releases, so the new content has
    // to be secured before the old is let go.
    v = v[0];  // the array dies; its member lives on in v
    EXPECT_EQ(v.toJSON(), R"({"k":"text"})");
    v = std::move(v["k"]);
    EXPECT_EQ(v.asString(), "text");
    Value& self = v;
    v = self;
    EXPECT_EQ(v.asString(), "text");
    Value copy = v;  // texts are shared by copies yet compare as values
    // Joining the text at run time gives it storage of its own, so equality here cannot come from
    // sharing.
    EXPECT_TRUE(copy.strictEquals(Value(std::string("te") + "xt")));
}

// x[i] = [x[i-1], x[i-1]]: a small graph that spells out 2^levels nodes as a tree.
Value doubling(int levels, Value leaf) {
    // Each step stores two handles to the same value, so 64 levels need only 64 arrays although a
    // walk that follows every path would meet 2^64 leaves.
    Value x = std::move(leaf);
    for (int i = 0; i < levels; ++i) x = Value::array({x, x});
    return x;
}

// Clone and deepEquals must remember what they have visited, or neither would finish. The clone
// keeps the shape too: its two items are one shared array, distinct from the original's. The last
// check makes sure that a difference in the single leaf is still found.
TEST(Value, SharedPartsAreCopiedAndComparedOnce) {
    Value x = doubling(64, Value::object({{"v", 1}}));
    Value copy = x.clone();
    EXPECT_NE(copy.identity(), x.identity());
    EXPECT_EQ(copy[0].identity(), copy[1].identity());
    EXPECT_NE(copy[0].identity(), x[0].identity());
    EXPECT_TRUE(copy.deepEquals(x));
    EXPECT_FALSE(copy.deepEquals(doubling(64, Value::object({{"v", 2}}))));
}

// NaN differs from itself in plain comparison, so deepEquals has to treat two invalid dates as
// equal while keeping them apart from a date at 0.
TEST(Value, AnInvalidDateEqualsItselfAsNaNDoes) {
    Value invalid = Value::date(std::nan(""));
    EXPECT_TRUE(invalid.deepEquals(invalid));
    EXPECT_TRUE(Value::array({invalid}).deepEquals(Value::array({Value::date(std::nan(""))})));
    EXPECT_FALSE(invalid.deepEquals(Value::date(0)));
}

// The pointer's type still decides the kind of value. A null one reads as empty bytes or as an
// invalid date, so callers need no null check.
TEST(Value, NullBytesOrDatePointersGiveReadableValues) {
    Value bytes{std::shared_ptr<rt::Bytes>()};
    ASSERT_TRUE(bytes.isBytes());
    EXPECT_TRUE(bytes.asBytes().empty());
    Value date{std::shared_ptr<rt::Date>()};
    ASSERT_TRUE(date.isDate());
    EXPECT_TRUE(std::isnan(date.asDate().ms));
}

// The array's second item is the array itself. Its clone must point back to the clone, not to the
// original, and comparing the two must stop at a pair already being compared.
TEST(Value, CyclesAreCopiedAndComparedWithoutEnd) {
    Value a = Value::array({1});
    a.push(a);
    Value copy = a.clone();
    EXPECT_EQ(copy[1].identity(), copy.identity());
    EXPECT_NE(copy.identity(), a.identity());
    EXPECT_TRUE(copy.deepEquals(a));
    a.asArray().clear();  // break the cycles so the test does not leak
    copy.asArray().clear();
}

TEST(Value, TextForms) {
    EXPECT_EQ(Value().toString(), "undefined");
    EXPECT_EQ(Value(nullptr).toString(), "null");
    // Undefined and null items leave empty places between the commas, and a nested array is joined
    // with the same comma, so its brackets vanish.
    EXPECT_EQ(Value::array({1, "a", Value(), nullptr, Value::array({2, 3})}).toString(), "1,a,,,2,3");
    EXPECT_EQ(Value::object().toString(), "[object Object]");
    EXPECT_EQ(Value(std::make_shared<rt::Error>("boom")).toString(), "Error: boom");
}

// The texts are already in the writer's own form, spacing, escapes and exponents included, so
// output can be compared exactly with input.
TEST(Json, RoundTripsThroughValue) {
    const char* texts[] = {
        R"({"a":[1,2.5,-3e-7,true,false,null],"b":{"c":"x\"y\\z\n"},"d":""})",
        R"([[],{},[{}]])",
        R"("\u0001")",
        R"(1e+21)",
    };
    for (const char* t : texts) {
        auto v = Value::parseJSON(t);
        ASSERT_TRUE(v) << t;
        EXPECT_EQ(v->toJSON(), t);
    }
    auto repeated = Value::parseJSON(R"({"a":1,"b":[2],"a":{"c":3}})");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->toJSON(), R"({"a":{"c":3},"b":[2]})");  // first place, last value
    // These characters take two, three and four bytes in UTF-8, and all must come through
    // unchanged.
    auto u = Value::parseJSON(R"("é€😀")");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->asString(), "é€😀");
}

// An undefined member is left out, but an undefined array item becomes null, because dropping it
// would shift the items after it.
TEST(Json, WriterSkipsUndefinedMembersAndNullsNonFiniteNumbers) {
    Value o = Value::object({{"a", Value()}, {"b", std::nan("")}, {"c", Value::array({Value()})}});
    EXPECT_EQ(o.toJSON(), R"({"b":null,"c":[null]})");
}

// Each text must fail and also fill in the error, including "[1] 2", where a complete value is
// followed by more.
TEST(Json, MalformedInputIsAnError) {
    const char* bad[] = {"", "{", "[1,]", "{\"a\" 1}", "tru", "\"\\x\"", "[1] 2", "\xff"};
    for (const char* t : bad) {
        std::string err;
        EXPECT_FALSE(Value::parseJSON(t, &err)) << t;
        EXPECT_FALSE(err.empty()) << t;
    }
    // A hundred thousand open brackets must be refused without exhausting the stack. The error
    // argument is optional and left out here.
    std::string deep(100000, '[');
    EXPECT_FALSE(Value::parseJSON(deep));
}

// The member refers back to its own object, so the writer has to notice the cycle and throw an
// ordinary exception.
TEST(Json, CyclicValueThrowsInsteadOfRecursing) {
    Value o = Value::object();
    o.set("self", o);
    EXPECT_THROW(o.toJSON(), std::runtime_error);
    o.asObject().clear();  // break the cycle so the test does not leak
}

// A thrown value comes back as it was, here a text. A standard exception is turned into an Error
// whose message is the exception's text.
TEST(Thrown, CarriesItsValue) {
    try {
        throw rt::Thrown(Value("cancelled"));
    } catch (...) {
        EXPECT_EQ(rt::valueOfException(std::current_exception()).asString(), "cancelled");
    }
    try {
        throw std::runtime_error("bad");
    } catch (...) {
        Value v = rt::valueOfException(std::current_exception());
        ASSERT_TRUE(v.is<rt::Error>());
        EXPECT_EQ(v.as<rt::Error>()->message, "bad");
    }
}
