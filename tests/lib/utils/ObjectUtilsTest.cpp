/*
 * Checks the ObjectUtils helpers that merge, compare, flatten, walk and classify dynamic rt::Value
 * trees. Objects and arrays are handles to shared data, so the tests look at identity() to tell a
 * copy from a shared part and use == for the content. Failures are thrown as rt::Error values,
 * whose messages thrownMessage turns into plain strings. The last tests register a small class of
 * their own to see how instances differ from plain objects.
 */
#include "lib/utils/ObjectUtils.h"
#include "support/ValueEquality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using lib::ObjectUtils;
using rt::Value;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Runs f and returns the message of the rt::Error it throws. The two fixed texts keep "threw
// something else" apart from "did not throw", so a failed comparison says which it was. Exceptions
// other than rt::Thrown pass through and fail the test by themselves.
std::string thrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Thrown& e) {
        auto error = e.value.as<rt::Error>();
        return error ? error->message : "not an Error";
    }
    return "nothing thrown";
}

TEST(ObjectUtilsExtend, ShallowAndDeep) {
    Value deepTarget = Value::object({{"x", Value::object({{"a", 1}})}});
    Value source = Value::object({{"x", Value::object({{"b", 2}})}});
    // A leading true asks for a deep merge and is not itself a target. The target is changed in
    // place and returned, hence the equal identities.
    EXPECT_EQ(ObjectUtils::extend(true, deepTarget, source).identity(), deepTarget.identity());
    EXPECT_EQ(deepTarget, Value::object({{"x", Value::object({{"a", 1}, {"b", 2}})}}));

    Value shallowTarget = Value::object({{"x", Value::object({{"a", 1}})}});
    ObjectUtils::extend(shallowTarget, source);
    // Without the flag the whole "x" is replaced, so the target's own {"a": 1} is gone instead of
    // being merged with {"b": 2}.
    EXPECT_EQ(shallowTarget, source);
    EXPECT_EQ(shallowTarget["x"].identity(), source["x"].identity());  // shared, not copied
    Value explicitShallow = Value::object({{"x", Value::object({{"a", 1}})}});
    ObjectUtils::extend(false, explicitShallow, source);
    EXPECT_EQ(explicitShallow, source);

    // Later sources win; an array merged over a longer one keeps its tail.
    Value merged = ObjectUtils::extend(true, Value::object({{"list", Value::array({1, 2, 3})}, {"k", 1}}),
                                       Value::object({{"list", Value::array({9})}, {"k", 2}}),
                                       Value::object({{"k", 3}}), nullptr, Value::object());
    // "k" goes from 1 to 2 to 3 as the sources are applied from left to right. The array [9]
    // overwrites index 0 only, so 2 and 3 remain. The null and the empty source add nothing.
    EXPECT_EQ(merged, Value::object({{"list", Value::array({9, 2, 3})}, {"k", 3}}));
}

TEST(ObjectUtilsExtend, DeepCopyIntoANewObjectSharesOnlyLeaves) {
    Value bytes = Value::bytes({1, 2});
    Value tree = Value::object(
        {{"a", Value::object({{"b", Value::array({Value::object({{"c", 1}})})}})}, {"raw", bytes}});
    // A null target makes extend start from a new object, which turns the merge into a deep copy.
    Value copy = ObjectUtils::extend(true, nullptr, tree);
    EXPECT_EQ(copy, tree);
    EXPECT_NE(copy["a"].identity(), tree["a"].identity());
    EXPECT_NE(copy["a"]["b"].identity(), tree["a"]["b"].identity());
    EXPECT_NE(copy["a"]["b"][0].identity(), tree["a"]["b"][0].identity());
    // Byte data counts as a leaf: the copy refers to the same bytes, so writing to them through
    // one tree shows in the other.
    EXPECT_EQ(copy["raw"].identity(), bytes.identity());

    EXPECT_EQ(ObjectUtils::extend(true, nullptr, Value::object({{"a", 1}})), Value::object({{"a", 1}}));
    // The 0 is taken as a target, not as a false flag, and since it cannot hold keys a new object
    // takes its place. As a flag it would leave a target without a source, which is refused as
    // invalid arguments.
    EXPECT_EQ(ObjectUtils::extend(0, Value::object({{"a", 1}})), Value::object({{"a", 1}}));
    // An array merged into a plain object writes its indices as keys.
    EXPECT_EQ(ObjectUtils::extend(true, Value::object({{"l", Value::object({{"z", 0}})}}),
                                  Value::object({{"l", Value::array({5})}})),
              Value::object({{"l", Value::object({{"z", 0}, {"0", 5}})}}));
}

TEST(ObjectUtilsExtend, DeepCopyKeepsSharedPartsSharedAndRefusesCycles) {
    // x[i] = {a: x[i-1], b: x[i-1]}: 2^64 nodes as a tree.
    Value x = Value::object({{"leaf", 1}});
    // Each round points twice at the previous object, so 65 objects in memory describe about 2^64
    // paths. The copy can finish only if a part met before is reused and not walked again.
    for (int i = 0; i < 64; ++i) x = Value::object({{"a", x}, {"b", x}});
    Value copy = ObjectUtils::extend(true, nullptr, x);
    // The sharing must be rebuilt inside the copy: both keys lead to one object, and that object
    // is not the source's.
    EXPECT_EQ(copy["a"].identity(), copy["b"].identity());
    EXPECT_NE(copy["a"].identity(), x["a"].identity());
    EXPECT_EQ(copy, x);

    Value self = Value::object({{"k", Value::object()}});
    // Puts the inner object into itself. Unlike the shared parts above, this is met again while
    // its own copy is still under way, and no finite deep copy exists.
    self["k"].set("self", self["k"]);
    EXPECT_EQ(thrownMessage([&] { ObjectUtils::extend(true, Value::object(), self); }),
              "ObjectUtils.extend: circular structure");
    EXPECT_EQ(thrownMessage([&] { ObjectUtils::extend(true, self, self); }), "ObjectUtils.extend: circular structure");
    self["k"].asObject().clear();  // break the cycle so the test does not leak
}

TEST(ObjectUtilsExtend, InvalidArgumentsChangeNothing) {
    Value target = Value::object({{"a", 1}});
    // A target needs at least one source beside it, and the flag does not count as one. extendArgs
    // takes the arguments as a list, which may even be empty.
    EXPECT_EQ(thrownMessage([&] { ObjectUtils::extend(target); }), "ObjectUtils.extend: invalid arguments");
    EXPECT_EQ(thrownMessage([&] { ObjectUtils::extend(true, target); }),
              "ObjectUtils.extend: invalid arguments");
    EXPECT_EQ(thrownMessage([&] { ObjectUtils::extendArgs({}); }), "ObjectUtils.extend: invalid arguments");
    // The refused calls must leave the target as it was.
    EXPECT_EQ(target, Value::object({{"a", 1}}));
}

TEST(ObjectUtilsDiff, ChangeTrees) {
    struct Case {
        Value o1, o2, expected;
    };
    // A diff holds just the keys that changed, with the new value, or "--delete" for a key that is
    // gone; null means no change. Two arrays give index keys plus "--l", which is 1 even when both
    // have two elements, so it is a marker and not the new length. Values of different kinds, such
    // as [1] and {"0": 1}, give the new value whole.
    for (const auto& c : std::vector<Case>{
             {Value::object({{"a", 1}, {"b", 2}}), Value::object({{"a", 1}, {"c", 3}}),
              Value::object({{"b", "--delete"}, {"c", 3}})},
             {Value::array({1, 2}), Value::array({1, 5}), Value::object({{"1", 5}, {"--l", 1}})},
             {Value::object({{"t", Value::object({{"x", Value::array({1})}})}}),
              Value::object({{"t", Value::object({{"x", Value::array({1})}})}}), Value::null()},
             {Value::object({{"n", Value::object({{"d", 1}})}}),
              Value::object({{"n", Value::object({{"d", 2}})}}),
              Value::object({{"n", Value::object({{"d", 2}})}})},
             {Value::array({1, 2}), Value::array({1}), Value::object({{"1", "--delete"}, {"--l", 1}})},
             {Value(), Value::null(), Value::null()},
             {1, "1", Value::null()},
             {NaN, NaN, NaN},
             {Value::object({{"a", 1}}), Value(), "--delete"},
             {Value(), Value::object({{"a", 1}}), Value::object({{"a", 1}})},
             {Value::array({1}), Value::object({{"0", 1}}), Value::object({{"0", 1}})},
             {Value::object({{"a", nullptr}}), Value::object({{"a", 0}}), Value::object({{"a", 0}})},
         }) {
        // Leaves are compared loosely: 1 and "1", or undefined and null, count as unchanged, while
        // null and 0 differ. NaN does not even equal itself, so NaN to NaN is reported as a change
        // with NaN as the new value.
        Value d = ObjectUtils::diff(c.o1, c.o2);
        // Only the NaN case expects a number. It needs its own check because comparing NaN with
        // NaN for equality fails.
        if (c.expected.isNumber()) {
            EXPECT_TRUE(d.isNumber() && std::isnan(d.asNumber())) << d.toJSON();
        } else {
            EXPECT_EQ(d, c.expected) << c.o1.toJSON() << " -> " << c.o2.toJSON() << " gave " << d.toJSON();
        }
    }
}

TEST(ObjectUtilsFlatten, PathKeys) {
    Value tree = Value::object({{"a", Value::object({{"b", Value::object({{"c", 3}})}})},
                                {"d", 1},
                                {"list", Value::array({1})},
                                {"none", Value::object()}});
    Value flat = ObjectUtils::flatten(tree);
    // Nested objects dissolve into joined paths, but an array stays whole as a leaf. The empty
    // object "none" has no leaf and therefore leaves no key behind.
    EXPECT_EQ(flat, Value::object({{"a/b/c", 3}, {"d", 1}, {"list", Value::array({1})}}));
    EXPECT_EQ(ObjectUtils::flatten(tree, ".").get("a.b.c"), Value(3));
    // A value that is no object has no path to be named by, and lands under the key "null".
    EXPECT_EQ(ObjectUtils::flatten(5), Value::object({{"null", 5}}));
    Value output = Value::object({{"keep", true}});
    // With an output object given, the result is added to it and the same object is returned. The
    // prefix goes in front of each path, so "x" becomes "p/x".
    EXPECT_EQ(ObjectUtils::flatten(Value::object({{"x", 1}}), "/", output, "p").identity(),
              output.identity());
    EXPECT_EQ(output, Value::object({{"keep", true}, {"p/x", 1}}));
}

TEST(ObjectUtilsKinds, KeysLengthAndTests) {
    EXPECT_EQ(ObjectUtils::keys(nullptr), Value::array());
    EXPECT_EQ(ObjectUtils::length(nullptr), 0u);
    EXPECT_TRUE(ObjectUtils::isEmpty(Value()));
    Value o = Value::object({{"b", 1}, {"a", 2}});
    // Keys come in the order of insertion, not sorted, and values follow the same order.
    EXPECT_EQ(ObjectUtils::keys(o), Value::array({"b", "a"}));
    EXPECT_EQ(ObjectUtils::values(o), Value::array({1, 2}));
    EXPECT_EQ(ObjectUtils::keys(Value::array({7, 8})), Value::array({"0", "1"}));
    EXPECT_EQ(ObjectUtils::length(Value::array({7, 8})), 2u);
    EXPECT_TRUE(ObjectUtils::isEmpty(Value::object()));
    // A string has no keys to count, so its length here is 0 and not 4.
    EXPECT_EQ(ObjectUtils::length("text"), 0u);

    EXPECT_TRUE(ObjectUtils::isPlainObject(Value::object()));
    EXPECT_FALSE(ObjectUtils::isPlainObject(Value::array()));
    EXPECT_FALSE(ObjectUtils::isPlainObject(Value(std::make_shared<rt::Error>("x"))));
    EXPECT_TRUE(ObjectUtils::isArrayLike(Value::array()));
    EXPECT_TRUE(ObjectUtils::isArrayLike(Value::bytes()));
    // A "length" key is enough to pass as array-like, even on a plain object. The string is
    // refused although it has a length of its own.
    EXPECT_TRUE(ObjectUtils::isArrayLike(Value::object({{"length", 0}})));
    EXPECT_FALSE(ObjectUtils::isArrayLike(Value("abc")));
    EXPECT_FALSE(ObjectUtils::isArrayLike(Value::object()));
    EXPECT_TRUE(ObjectUtils::isMapLike(Value::object()));
    EXPECT_FALSE(ObjectUtils::isMapLike(Value::array()));
}

TEST(ObjectUtilsVisit, ForEachGetOrEvaluateAndDump) {
    std::vector<Value> seen;
    // Returns false at 2 to stop the walk, so 3 must not appear in seen. The 0 returned otherwise
    // proves that the walk tests for the value false itself.
    auto record = [&](const Value& v) {
        seen.push_back(v);
        return v.isNumber() && v.asNumber() == 2 ? Value(false) : Value(0);  // 0 is false-like, not false
    };
    ObjectUtils::forEach(Value::array({1, 2, 3}), record);
    EXPECT_EQ(seen, (std::vector<Value>{1, 2}));
    seen.clear();
    ObjectUtils::forEach(Value::object({{"a", 5}, {"b", 6}}), record);
    EXPECT_EQ(seen, (std::vector<Value>{5, 6}));
    seen.clear();
    ObjectUtils::forEach(nullptr, record);
    // null is visited once, as a single value, and not skipped like an empty list. The assertion
    // stops the test before seen[0] could be read from an empty vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].isNull());

    // A function is called and its result returned; other values, such as 7, come back unchanged.
    EXPECT_EQ(ObjectUtils::getOrEvaluate(Value(rt::Function([](const rt::Args&) { return Value(42); }))),
              Value(42));
    EXPECT_EQ(ObjectUtils::getOrEvaluate(7), Value(7));

    Value tree = Value::object({{"n", 1}, {"sub", Value::object({{"t", "x"}})}});
    // Each level adds one tab, and an object prints its own line before its members.
    EXPECT_EQ(ObjectUtils::toIndentedString(tree, "root"),
              "root: [object Object]\n\tn: 1\n\tsub: [object Object]\n\t\tt: x\n");
}

TEST(ObjectUtilsLoose, EqualityAndOrdering) {
    struct Case {
        Value a, b;
        bool equal;
    };
    Value arr = Value::array({1, 2});
    // The pairs follow the loose == of ECMAScript. A string next to a number is read as a number,
    // so " 12 " and "0x10" match while "12px" becomes NaN. An array next to a string is joined to
    // "1,2", but two arrays are equal only if they are the same one. null equals undefined, yet
    // not 0.
    for (const auto& c : std::vector<Case>{{1, "1", true},
                                           {0, "", true},
                                           {nullptr, Value(), true},
                                           {nullptr, 0, false},
                                           {true, 1, true},
                                           {true, "1", true},
                                           {NaN, NaN, false},
                                           {"a", "a", true},
                                           {arr, arr, true},
                                           {arr, Value::array({1, 2}), false},
                                           {arr, "1,2", true},
                                           {" 12 ", 12, true},
                                           {"0x10", 16, true},
                                           {"1e3", 1000, true},
                                           {"12px", 12, false}}) {
        EXPECT_EQ(ObjectUtils::looseEquals(c.a, c.b), c.equal) << c.a.toJSON() << " == " << c.b.toJSON();
        // The relation must hold in both directions, so each pair is also tried swapped.
        EXPECT_EQ(ObjectUtils::looseEquals(c.b, c.a), c.equal) << c.b.toJSON() << " == " << c.a.toJSON();
    }
    EXPECT_TRUE(ObjectUtils::looseLess("abc", "abd"));
    // null counts as 0 and is less than 1, but undefined becomes NaN, for which no ordering holds.
    // The array [2] turns into "2" and then into 2.
    EXPECT_TRUE(ObjectUtils::looseLess(nullptr, 1));
    EXPECT_FALSE(ObjectUtils::looseLess(Value(), 1));
    EXPECT_TRUE(ObjectUtils::looseLess(Value::array({2}), 3));
}

}  // namespace

namespace utilstest {

// A registered class with one text and one number member, used below to see how ObjectUtils treats
// an instance that is not a plain object.
class Product : public rt::Instance {
    RT_CLASS(Product, "utilstest.model")
public:
    std::string id;
    double quantity = 0;
};

// Registers the members by name. The class test below reads "quantity" by that name and expects id
// to be printed before quantity, the order used here.
RT_DEFINE_CLASS(Product, rt::Instance) {
    RT_VARIABLE(id);
    RT_VARIABLE(quantity);
}

}  // namespace utilstest

namespace {

Value product(std::string id, double quantity) {
    auto p = std::make_shared<utilstest::Product>();
    p->id = std::move(id);
    p->quantity = quantity;
    return Value(p);
}

TEST(ObjectUtilsClasses, KindsAndMembersOfRegisteredClasses) {
    Value p = product("gold", 500);
    // Asserted and not merely expected, since the next line reads through this pointer.
    ASSERT_NE(ObjectUtils::getClass(p), nullptr);
    EXPECT_EQ(ObjectUtils::getClass(p)->name, "Product");
    // A plain object belongs to the root class, compared by address. An rt::Error has no
    // registered class and gives nullptr, so callers have to check before using the result.
    EXPECT_EQ(ObjectUtils::getClass(Value::object()), &rt::rootClass());
    EXPECT_EQ(ObjectUtils::getClass(Value(std::make_shared<rt::Error>("x"))), nullptr);
    EXPECT_FALSE(ObjectUtils::isPlainObject(p));
    EXPECT_FALSE(ObjectUtils::isArrayLike(p));

    for (const char* basic : {"Boolean", "int", "uint", "Number", "String"}) {
        EXPECT_TRUE(ObjectUtils::isBasicType(rt::requireClass(basic))) << basic;
        EXPECT_FALSE(ObjectUtils::isArrayLikeClass(rt::requireClass(basic))) << basic;
    }
    EXPECT_FALSE(ObjectUtils::isBasicType(rt::requireClass("Object")));
    EXPECT_TRUE(ObjectUtils::isArrayLikeClass(rt::requireClass("Array")));
    // Typed vectors are looked up under their full name, element type included, and count as
    // array-like next to Array.
    EXPECT_TRUE(ObjectUtils::isArrayLikeClass(rt::requireClass("Vector.<int>")));

    EXPECT_EQ(ObjectUtils::valueAt(p, "quantity"), Value(500));
    // A missing member reads as undefined, which keeps it apart from a member that holds null.
    EXPECT_TRUE(ObjectUtils::valueAt(p, "missing").isUndefined());
    EXPECT_EQ(ObjectUtils::toIndentedString(p, "p"), "p: [object Object]\n\tid: gold\n\tquantity: 500\n");
}

}  // namespace
