/*
 * Checks list helpers that work on dynamically typed values: shuffling, removal, comparators, set
 * operations, conversion and sums. Two kinds of equality matter throughout. Comparing values looks
 * at content, while identity() tells whether a helper changed the given list in place or built a
 * new one. Random draws are passed in as functions or replaced through the shared random source,
 * which makes the results exact. Null and non-list arguments are tried beside ordinary ones,
 * because the helpers accept them without throwing.
 */
#include "lib/utils/ArrayUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "lib/utils/MathPseudoRandom.h"
#include "runtime/ClassInfo.h"
#include "runtime/Random.h"
#include "support/ValueEquality.h"

namespace {

using lib::ArrayUtils;
using rt::Value;
// NaN is unequal to itself, so results that should be NaN are tested with std::isnan.
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(ArrayUtilsShuffle, DrawsOncePerPlaceFromTheEnd) {
    Value list = Value::array({"a", "b", "c", "d", "e"});
    int calls = 0;
    Value same = ArrayUtils::shuffle(list, [&] {
        ++calls;
        return 0.0;
    });
    EXPECT_EQ(same.identity(), list.identity());
    EXPECT_EQ(calls, 4);
    // With j = 0 each step swaps the current last place with the first: abcde, ebcda, dbcea,
    // cbdea, bcdea.
    EXPECT_EQ(list, Value::array({"b", "c", "d", "e", "a"}));

    // Draws are taken in order i = n-1 .. 1: j = floor(r * (i + 1)).
    std::vector<double> draws = {0.99, 0.0, 0.5, 0.7};
    std::size_t next = 0;
    Value digits = Value::array({0, 1, 2, 3, 4});
    ArrayUtils::shuffle(digits, [&] { return draws[next++]; });
    // i=4 j=4: 01234; i=3 j=0: 31204; i=2 j=1: 32104; i=1 j=1: 32104
    EXPECT_EQ(digits, Value::array({3, 2, 1, 0, 4}));

    for (Value empty : {Value::array(), Value::null()}) {
        ArrayUtils::shuffle(empty, [&] {
            ADD_FAILURE() << "no draw for an empty list";
            return 0.0;
        });
    }
    Value one = Value::array({1});
    ArrayUtils::shuffle(one, [&] {
        ADD_FAILURE() << "no draw for one element";
        return 0.0;
    });
}

TEST(ArrayUtilsShuffle, FollowsTheSeededTableAndSurvivesABadGenerator) {
    lib::MathPseudoRandom a(42), b(42);
    Value x = Value::array({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The copy is taken before x is shuffled, so both lists start in the same order and the equal
    // seeds alone must make them agree.
    Value y = x.clone();
    ArrayUtils::shuffle(x, [&] { return a.pseudoRandom(); });
    ArrayUtils::shuffle(y, [&] { return b.pseudoRandom(); });
    EXPECT_EQ(x, y);
    EXPECT_EQ(a.randomSeed(), 50);  // eight draws

    Value list = Value::array({1, 2, 3});
    // Draws outside 0 to 1 may give any order, but no element may be lost or doubled, so the
    // result is sorted before comparing.
    ArrayUtils::shuffle(list, [] { return 1.5; });
    ArrayUtils::shuffle(list, [] { return NaN; });
    ArrayUtils::shuffle(list, [] { return -1.0; });
    std::vector<double> sorted;
    for (const auto& v : list.asArray()) sorted.push_back(v.asNumber());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<double>{1, 2, 3}));
}

TEST(ArrayUtilsRemoval, RemoveTakesTheFirstStrictOccurrence) {
    Value shared = Value::object({{"id", 1}});
    Value list = Value::array({1, shared, "1", 1});
    // The number 1 and the text "1" differ here, so the first number goes and the text stays.
    EXPECT_TRUE(ArrayUtils::remove(list, 1));
    EXPECT_EQ(list, Value::array({shared, "1", 1}));
    EXPECT_FALSE(ArrayUtils::remove(list, Value::object({{"id", 1}})));  // equal but not the same
    EXPECT_TRUE(ArrayUtils::remove(list, shared));
    EXPECT_FALSE(ArrayUtils::remove(list, NaN));
    EXPECT_FALSE(ArrayUtils::remove(Value("abc"), "a"));
    EXPECT_FALSE(ArrayUtils::remove(Value::null(), 1));

    // "1" is already in the list and is not added again; 2 is new and goes to the end.
    ArrayUtils::addOnce(list, "1");
    ArrayUtils::addOnce(list, 2);
    EXPECT_EQ(list, Value::array({"1", 1, 2}));
}

TEST(ArrayUtilsRemoval, RemoveNullFalsyAndWhere) {
    Value list = Value::array({0, "", false, NaN, nullptr, Value(), 1, "x", Value::array()});
    Value copy = list.clone();
    ArrayUtils::removeNull(copy);
    EXPECT_EQ(copy.size(), 8u);
    // Just null was taken out: undefined, at index 5 before, moves up to 4.
    EXPECT_TRUE(copy[4].isUndefined());
    ArrayUtils::removeFalsy(list);
    // An empty list counts as true, unlike 0, the empty text, false, NaN, null and undefined.
    EXPECT_EQ(list, Value::array({1, "x", Value::array()}));

    Value numbers = Value::array({1, 2, 3, 4});
    std::vector<double> seen;
    ArrayUtils::removeWhere(numbers, [&](const Value& v) {
        seen.push_back(v.asNumber());
        return static_cast<int>(v.asNumber()) % 2 == 0;
    });
    EXPECT_EQ(numbers, Value::array({1, 3}));
    // Each element is tested once and in order, even though taking out 2 shifts those behind it.
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4}));
    ArrayUtils::removeWhere(Value::null(), [](const Value&) { return true; });
}

TEST(ArrayUtilsSorting, Comparators) {
    auto product = [](double q) { return Value::object({{"quantity", q}}); };
    rt::Array products = {product(500), product(100), product(200)};
    auto byQuantity = ArrayUtils::sortOn("quantity");
    // The comparator returns a signed number, while std::stable_sort wants to know whether a comes
    // before b, hence the test for below zero.
    std::stable_sort(products.begin(), products.end(),
                     [&](const Value& a, const Value& b) { return byQuantity(a, b) < 0; });
    EXPECT_EQ(products[0].get("quantity"), Value(100));
    EXPECT_EQ(products[2].get("quantity"), Value(500));
    auto descending = ArrayUtils::sortOn("quantity", false);
    std::stable_sort(products.begin(), products.end(),
                     [&](const Value& a, const Value& b) { return descending(a, b) < 0; });
    EXPECT_EQ(products[0].get("quantity"), Value(500));

    EXPECT_EQ(byQuantity(product(1), Value::object({{"quantity", "1"}})), 0);
    // A missing member cannot be ordered against 1. The ascending result is then 1, and descending
    // turns its sign as for ordinary values.
    EXPECT_EQ(byQuantity(Value::object(), product(1)), 1);  // incomparable: 1
    EXPECT_EQ(descending(Value::object(), product(1)), -1);
    EXPECT_EQ(ArrayUtils::sortAscending("10", "9"), -1);  // two texts: by content
    EXPECT_EQ(ArrayUtils::sortAscending(10, "9"), 1);     // else as numbers
    EXPECT_EQ(ArrayUtils::sortAscending(nullptr, Value()), 0);
    EXPECT_EQ(ArrayUtils::sortAscending(NaN, 1), 1);
    // The numeric comparator returns the plain difference, so callers may rely on its sign but not
    // on getting -1 or 1.
    EXPECT_EQ(ArrayUtils::sortAscendingNumbers(2, 5), -3);

    auto first = [](const Value& a, const Value& b) { return a[0].asNumber() - b[0].asNumber(); };
    auto second = [](const Value& a, const Value& b) { return (a[1].asNumber() - b[1].asNumber()) / 4; };
    auto stack = ArrayUtils::sortStack({first, second});
    // The first comparator decides with 1 - 2 = -1, although the second would give 9 / 4. When the
    // first ties, that 2.25 is returned as 2.
    EXPECT_EQ(stack(Value::array({1, 9}), Value::array({2, 0})), -1);
    EXPECT_EQ(stack(Value::array({1, 9}), Value::array({1, 1})), 2);
    EXPECT_EQ(stack(Value::array({1, 2}), Value::array({1, 0})), 0);  // 0.5 counts as a tie
}

TEST(ArrayUtilsSets, ConcatMergeDiffIntersect) {
    Value a = Value::array({1});
    EXPECT_EQ(ArrayUtils::concat(a, {Value::array({2, 3}), "x", a}).identity(), a.identity());
    EXPECT_EQ(a, Value::array({1, 2, 3, "x", 1, 2, 3, "x"}));  // `a` as it stood when reached

    // Duplicates inside the first list stay; from the others a value is added if it is not there
    // yet, so 3 arrives once.
    EXPECT_EQ(ArrayUtils::merge(Value::array({1, 2, 2}), {Value::array({2, 3, 3})}),
              Value::array({1, 2, 2, 3}));
    // A null first list starts empty, so both of its ones are candidates and the second is
    // dropped; the bare 5 is no list and is skipped.
    EXPECT_EQ(ArrayUtils::merge(nullptr, {Value::array({1, 1}), 5}), Value::array({1}));
    // A non-list argument is skipped and not treated as an empty list, which would have emptied
    // the result.
    EXPECT_EQ(ArrayUtils::intersect(Value::array({1, 2, 3}), {Value::array({2, 3}), "x"}),
              Value::array({2, 3}));
    EXPECT_EQ(ArrayUtils::intersect(Value::array({1, 2}), {"x"}), Value::array({1, 2}));
    EXPECT_EQ(ArrayUtils::diff(Value::array({1, 2, 3}), {Value::array({2}), nullptr}), Value::array({1, 3}));
    EXPECT_EQ(ArrayUtils::diff(nullptr, {Value::array({2})}), Value::array());
    Value in = Value::array({1, 2});
    // Even with nothing to subtract the result is a new list, so changing it leaves the input
    // alone.
    EXPECT_NE(ArrayUtils::diff(in, {}).identity(), in.identity());
}

TEST(ArrayUtilsLists, RotatePluckToArrayFilterSums) {
    Value list = Value::array({"a", "b", "c", "d"});
    ArrayUtils::rotateItems(list, 1);
    EXPECT_EQ(list, Value::array({"b", "c", "d", "a"}));
    // A negative offset moves items from the end to the front: bcda by -2 becomes dabc. An offset
    // equal to the length is a full turn.
    ArrayUtils::rotateItems(list, -2);
    EXPECT_EQ(list, Value::array({"d", "a", "b", "c"}));
    ArrayUtils::rotateItems(list, 4);
    EXPECT_EQ(list, Value::array({"d", "a", "b", "c"}));
    Value empty = Value::array();
    EXPECT_EQ(ArrayUtils::rotateItems(empty, 3), Value::array());

    Value items = Value::array({Value::object({{"id", "x"}}), nullptr, Value::object()});
    // A null element yields null, whereas an object without the member yields undefined.
    EXPECT_EQ(ArrayUtils::pluck(items, "id"), Value::array({"x", nullptr, Value()}));

    EXPECT_EQ(ArrayUtils::toArray(list).identity(), list.identity());
    // The length decides the size, so the absent index 1 is filled with undefined.
    EXPECT_EQ(ArrayUtils::toArray(Value::object({{"length", 2}, {"0", "p"}})), Value::array({"p", Value()}));
    EXPECT_EQ(ArrayUtils::toArray(Value::bytes({7, 8})), Value::array({7, 8}));
    EXPECT_TRUE(ArrayUtils::toArray(Value("text")).isNull());

    Value results = Value::array({"kept"});
    Value out = ArrayUtils::filter(
        Value::array({1, 2, 3}), [](const Value& v) { return v.asNumber() > 1; }, results);
    // Matches are appended to the list passed in, which keeps its earlier content and is itself
    // returned.
    EXPECT_EQ(out.identity(), results.identity());
    EXPECT_EQ(results, Value::array({"kept", 2, 3}));
    EXPECT_EQ(ArrayUtils::filter(nullptr, [](const Value&) { return true; }), Value::array());
    EXPECT_EQ(ArrayUtils::map(Value::array({1, 2}), [](const Value& v) { return Value(v.asNumber() * 10); }),
              Value::array({10, 20}));

    // Values are converted to numbers: 1 + 2 + 1 + 0, with true as 1 and null as 0. Undefined and
    // "x" turn the sum into NaN.
    EXPECT_EQ(ArrayUtils::sum(Value::array({1, "2", true, nullptr})), 4);
    EXPECT_TRUE(std::isnan(ArrayUtils::sum(Value::array({1, Value()}))));
    EXPECT_TRUE(std::isnan(ArrayUtils::sum(Value::array({1, "x"}))));
    EXPECT_EQ(ArrayUtils::sum(nullptr), 0);
    EXPECT_EQ(ArrayUtils::mean(Value::array({1, 2, 6})), 3);
    EXPECT_EQ(ArrayUtils::mean(Value::array()), 0);
}

TEST(ArrayUtilsLists, RandomItemDrawsFromTheUniformSource) {
    struct Fixed : rt::Random {
        double next() override { return 0.74; }
    };
    rt::setRandom(std::make_shared<Fixed>());
    // 0.74 * 4 = 2.96, cut down to index 2.
    EXPECT_EQ(ArrayUtils::randomItem(Value::array({"a", "b", "c", "d"})), Value("c"));
    EXPECT_TRUE(ArrayUtils::randomItem(Value::array()).isNull());
    // The source is shared by the whole program, so the fixed one is taken out again for later
    // tests.
    rt::setRandom(nullptr);
}

}  // namespace

namespace {

TEST(ArrayUtilsSorting, SortOnReadsMembersOfRegisteredInstances) {
    // ObjectUtilsTest.cpp registers utilstest::Product with `id` and `quantity`.
    const rt::ClassInfo& info = rt::requireClass("utilstest.model::Product");
    auto make = [&](const char* id, double q) {
        // Members are set through the class description on the raw instance; v owns the instance
        // and keeps it alive meanwhile.
        Value v(info.create());
        info.findMember("id")->set(v.instance().get(), id);
        info.findMember("quantity")->set(v.instance().get(), q);
        return v;
    };
    rt::Array products = {make("a", 500), make("b", 100), make("c", 200)};
    auto byQuantity = ArrayUtils::sortOn("quantity");
    std::stable_sort(products.begin(), products.end(),
                     [&](const Value& a, const Value& b) { return byQuantity(a, b) < 0; });
    EXPECT_EQ(ArrayUtils::pluck(Value(products), "id"), Value::array({"b", "c", "a"}));
}

}  // namespace
