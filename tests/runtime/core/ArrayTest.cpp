// Arrays keep their items in their node's room until they outgrow it, and behave as a vector of
// values whatever block holds their items.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/Value.h"

using rt::Array;
using rt::Value;

namespace {

// Each item held by exactly the array and `expected`, in `expected`'s order.
void expectItems(const Array& a, const std::vector<Value>& expected) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(a[i].strictEquals(expected[i])) << "item " << i;
        EXPECT_EQ(a[i].holders(), 2u) << "item " << i;
    }
}

// The items are arrays rather than plain numbers so that each has a holder count to check.
// items(3, 100) gives [100], [101] and [102].
std::vector<Value> items(std::size_t n, int from = 0) {
    std::vector<Value> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(Value::array({static_cast<double>(from + int(i))}));
    return out;
}

}  // namespace

TEST(Array, ItemsSurviveEveryChangeOfTheirBlock) {
    // The counts fall on both sides of the room: 2 items fit in 3, 9 fit in 12 but not in 3, and
    // 40 fit in none.
    for (std::size_t room : {0u, 3u, 12u}) {
        for (std::size_t count : {2u, 9u, 40u}) {
            SCOPED_TRACE(::testing::Message() << "room " << room << ", items " << count);
            rt::NodeArena arena;
            Value v = arena.arrayWithRoom(room);
            std::vector<Value> expected = items(count);
            for (const Value& item : expected) v.push(item);
            expectItems(v.asArray(), expected);

            Array copy = v.asArray();
            EXPECT_EQ(copy.size(), count);
            // The copy holds each item a third time, so it must let go before expectItems asks for
            // two holders again.
            copy.clear();
            Array moved = std::move(v.asArray());
            expectItems(moved, expected);
            EXPECT_TRUE(v.asArray().empty());
            // Gives the emptied array an item, so that the move assignment has something to drop.
            v.push(1);
            v.asArray() = std::move(moved);
            expectItems(v.asArray(), expected);

            // An item pushed onto a full array is read before the array grows, in or out of its room.
            for (Value full : {arena.arrayWithRoom(room), Value::array()}) {
                while (full.size() < full.asArray().capacity() || full.size() == 0) full.push(expected[0]);
                // The loop above pushes at least once even where the capacity is zero, so there is
                // an item 0 to push again.
                const std::size_t n = full.size(), holders = expected[0].holders();
                full.asArray().push_back(full.asArray()[0]);
                EXPECT_EQ(full.size(), n + 1);
                EXPECT_TRUE(full[n].strictEquals(expected[0]));
                EXPECT_EQ(expected[0].holders(), holders + 1);
            }

            std::vector<Value> more = items(3, 100);
            v.asArray().insert(v.asArray().begin(), more.begin(), more.end());
            expected.insert(expected.begin(), more.begin(), more.end());
            v.asArray().insert(v.asArray().begin() + 1, expected.back());
            expected.insert(expected.begin() + 1, expected.back());
            v.asArray().erase(v.asArray().begin() + 2, v.asArray().begin() + 4);
            expected.erase(expected.begin() + 2, expected.begin() + 4);
            // expectItems would fail here: `more` still holds some of the items, and one item now
            // stands at two places.
            ASSERT_EQ(v.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(v[i].strictEquals(expected[i])) << i;

            Array other(items(5, 200));
            // Both sides are recorded before the swap, as neither array can tell afterwards what
            // it held.
            const std::vector<Value> otherItems(other.begin(), other.end());
            Array mine(v.asArray());
            other.swap(v.asArray());
            ASSERT_EQ(v.size(), otherItems.size());
            for (std::size_t i = 0; i < otherItems.size(); ++i) EXPECT_TRUE(v[i].strictEquals(otherItems[i])) << i;
            ASSERT_EQ(other.size(), mine.size());
            for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_TRUE(other[i].strictEquals(mine[i])) << i;

            // The array now holds the five swapped items, so it grows to seven: index 6 is the
            // last and undefined, and index 7 throws.
            const std::size_t n = v.size();
            v.asArray().resize(n + 2);
            EXPECT_TRUE(v[n + 1].isUndefined());
            EXPECT_TRUE(v[n - 1].strictEquals(otherItems.back()));
            EXPECT_THROW(v[n + 2], std::out_of_range);
        }
    }
}

// An array handed on as an argument list and back keeps its items and their holds.
TEST(Array, MeetsArgumentListsBothWays) {
    rt::NodeArena arena;
    Value v = arena.arrayWithRoom(4);
    // As many items as the array has room for, so it is full without having grown.
    const std::vector<Value> expected = items(4);
    for (const Value& item : expected) v.push(item);
    {
        const rt::Args args = v.asArray();
        ASSERT_EQ(args.size(), 4u);
        // Held by `expected`, by the array and by the copied arguments. The block ends the copy,
        // so the count of two below shows that the move added no hold.
        EXPECT_EQ(expected[3].holders(), 3u);
    }
    rt::Args taken = std::move(v.asArray());
    EXPECT_TRUE(v.asArray().empty());
    EXPECT_EQ(expected[3].holders(), 2u);
    v.asArray() = std::move(taken);
    expectItems(v.asArray(), expected);
    EXPECT_TRUE(taken.empty());
}
