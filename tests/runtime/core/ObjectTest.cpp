/*
 * Checks that keys and object members keep their text, order and lookup while the storage beneath
 * them is copied, moved, grown or emptied. The tests walk small tables of key lengths, reserved
 * rooms and member counts, so each operation meets both short and long texts and both roomy and
 * outgrown objects. A Value holds the object, asObject reaches it, and keysOf turns its iteration
 * order into a plain list to compare with the expected names. Where sharing matters, holders()
 * tells how many handles keep a text or an item alive.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/Value.h"

using rt::Key;
using rt::Object;
using rt::Value;

namespace {

// Keys around the length kept in place, and one far past it.
const std::vector<std::string> kKeys = {"", "a", std::string(15, 'b'), std::string(16, 'c'), std::string(100, 'd')};

// Reads the keys by iteration and copies their texts, so the result stays valid after the object
// is changed or emptied.
std::vector<std::string> keysOf(const Object& o) {
    std::vector<std::string> out;
    for (const auto& [k, v] : o) out.push_back(k.str());
    return out;
}

}  // namespace

TEST(Key, KeepsItsTextAtEveryLength) {
    for (const std::string& text : kKeys) {
        const Key key(text);
        // The move takes from a copy, which leaves the first key whole to be compared with the
        // moved one.
        Key copy = key;
        const Key moved = std::move(copy);
        for (const Key* k : {&key, &moved}) {
            EXPECT_EQ(k->view(), text);
            EXPECT_EQ(k->size(), text.size());
            EXPECT_EQ(k->empty(), text.empty());
            EXPECT_TRUE(*k == text && *k == text.c_str() && *k == std::string_view(text) && *k == key);
            EXPECT_FALSE(*k == text + "x");
            EXPECT_EQ(std::string(*k), text);
        }
        // A moved-from key reads as empty at every length, also where its text was short enough to
        // be kept in place.
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ("<" + key + ">", "<" + text + ">");
    }
    EXPECT_LT(Key("abc"), Key("abd"));
    // The first differing character decides the order, not the length: twenty times 'a' still
    // comes before a single "b".
    EXPECT_LT(Key(std::string(20, 'a')), std::string("b"));
}

TEST(Key, ALongKeyAndItsTextValueShareOneText) {
    Value text;
    {
        // The object lives only in this scope. When it ends, the count of holders falls from 2 to
        // 1 and the text must still be readable through the value alone.
        Value o = Value::object();
        o.set(kKeys.back(), 1);
        const Key& key = o.asObject().begin()->first;
        text = Value(key);
        EXPECT_EQ(text.holders(), 2u);  // the key and the value
        EXPECT_EQ(Value(Key("short")).asString(), "short");
        EXPECT_TRUE(Value(Key()).isString() && Value(Key()).asString().empty());
    }
    EXPECT_EQ(text.holders(), 1u);
    EXPECT_EQ(text.asString(), kKeys.back());
}

// An object made with room keeps its members in its node's block until it outgrows it; moving,
// copying, growing and erasing keep every member, its order and its lookup, small or indexed.
TEST(Object, MembersSurviveEveryChangeOfTheirBlock) {
    for (std::size_t room : {0u, 2u, 12u}) {
        // With these rooms, 2 members fill a room of 2 exactly, 2 and 9 fit in 12, and the other
        // pairs outgrow what was reserved.
        for (std::size_t count : {2u, 9u, 40u}) {
            SCOPED_TRACE(::testing::Message() << "room " << room << ", members " << count);
            Value v = Value::objectWithRoom(room);
            std::vector<std::string> names;
            for (std::size_t i = 0; i < count; ++i) {
                // The five base keys repeat, so the index is added to keep names unique: 0 gives
                // "0", 1 gives "a1" and 5 gives "5".
                names.push_back(kKeys[i % kKeys.size()] + std::to_string(i));
                v.set(names.back(), Value(static_cast<double>(i)));
            }
            const auto check = [&](const Object& o, const std::vector<std::string>& expected) {
                ASSERT_EQ(keysOf(o), expected);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const Value* found = o.find(expected[i]);
                    ASSERT_NE(found, nullptr) << expected[i];
                    // No name contains a question mark, so this near miss must not be found even
                    // though it starts with a real key.
                    EXPECT_EQ(o.find(expected[i] + "?"), nullptr);
                }
            };
            check(v.asObject(), names);

            Object copy = v.asObject();
            check(copy, names);
            Object moved = std::move(v.asObject());
            check(moved, names);
            EXPECT_EQ(v.size(), 0u);
            // An object whose members were moved away must still take new ones, with no trace of
            // the old keys.
            v.set("again", 1);
            check(v.asObject(), {"again"});
            v.asObject() = std::move(moved);
            check(v.asObject(), names);

            ASSERT_TRUE(v.asObject().erase(names[1]));
            names.erase(names.begin() + 1);
            check(v.asObject(), names);
            // assign hands back the value it replaces. The first member was stored as 0, and its
            // key must keep its place in the order.
            EXPECT_EQ(v.asObject().assign(Key(names[0]), Value("replaced")).asNumber(), 0);
            EXPECT_EQ(v[names[0]].asString(), "replaced");
            check(v.asObject(), names);
            EXPECT_TRUE(copy.find(names[0])->isNumber());  // the copy is its own
        }
    }
}

// Members moved from one node's object to another's stay whole, whether they fit in the target's
// room or not, and whether either object had outgrown its own room; both objects go on working.
TEST(Object, MembersMovedBetweenNodesStayWhole) {
    struct Case {
        std::size_t targetRoom, targetCount, sourceRoom, sourceCount;
    };
    // In order: the members fit the target's room; three go into room for two; both sides are
    // empty; the source has outgrown its room; the target has; and twelve members from an outgrown
    // source go into room for three.
    for (const Case c : {Case{4, 1, 4, 3}, {2, 0, 4, 3}, {0, 0, 0, 0}, {4, 2, 0, 3}, {1, 3, 2, 2}, {3, 0, 3, 12}}) {
        SCOPED_TRACE(::testing::Message() << "target room " << c.targetRoom << " with " << c.targetCount
                                          << ", source room " << c.sourceRoom << " with " << c.sourceCount);
        Value target = Value::objectWithRoom(c.targetRoom);
        for (std::size_t i = 0; i < c.targetCount; ++i) target.set("old" + std::to_string(i), Value::array({1}));
        Value source = Value::objectWithRoom(c.sourceRoom);
        std::vector<std::string> names;
        std::vector<Value> items;
        for (std::size_t i = 0; i < c.sourceCount; ++i) {
            names.push_back(kKeys[i % kKeys.size()] + std::to_string(i));
            // The list keeps a second handle to each array, so after the move a count of 2 means
            // the list and the target. A handle left behind in the source would make it 3.
            items.push_back(Value::array({static_cast<double>(i)}));
            source.set(names.back(), items.back());
        }

        target.asObject() = std::move(source.asObject());
        ASSERT_EQ(keysOf(target.asObject()), names);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(target[names[i]].strictEquals(items[i])) << names[i];
            EXPECT_EQ(items[i].holders(), 2u) << names[i];
        }
        EXPECT_EQ(source.size(), 0u);
        source.set("again", 1);
        EXPECT_EQ(keysOf(source.asObject()), std::vector<std::string>{"again"});

        target.set("more", 2);
        names.push_back("more");
        EXPECT_EQ(keysOf(target.asObject()), names);
        // The "more" added above guarantees a first name even when no members were moved; in that
        // case it is the one erased.
        ASSERT_TRUE(target.asObject().erase(names.front()));
        names.erase(names.begin());
        EXPECT_EQ(keysOf(target.asObject()), names);
        target.asObject().clear();
        EXPECT_EQ(target.size(), 0u);
        // Clearing must release each item, leaving the list as its only holder.
        for (const Value& item : items) EXPECT_EQ(item.holders(), 1u);
        target.set("last", 3);
        EXPECT_EQ(keysOf(target.asObject()), std::vector<std::string>{"last"});
    }
}
