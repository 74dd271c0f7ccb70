// Objects of the same keys share one list of them (decoded objects, and copies). A change to the
// keys of one must leave the others as they were, and an object whose keys are the first of a
// longer list must see only its own.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

using rt::Object;
using rt::Value;

namespace {

// Through AMF3: objects after the first of their keys take its key list.
Value decoded(const std::string& json) {
    return *rt::Amf3Reader::decode(*rt::Amf3Writer::encode(*Value::parseJSON(json)));
}

struct Decoder {
    const char* name;
    Value (*decode)(const std::string& json);
};

// Both readers share the keys of objects alike.
const Decoder kDecoders[] = {
    {"json", [](const std::string& json) { return *Value::parseJSON(json); }},
    {"amf3", decoded},
};

std::string membersOf(int n, int from = 0) {
    std::string json;
    for (int i = from; i < n; ++i)
        json += (i > from ? "," : "") + ("\"k" + std::to_string(i) + "\":") + std::to_string(i);
    return json;
}

struct Change {
    const char* name;
    std::function<void(Object&)> apply;
};

const Change kChanges[] = {
    {"set new", [](Object& o) { o.set("new", 1); }},
    {"set existing", [](Object& o) { o.set("k1", "one"); }},
    {"index new", [](Object& o) { o["added"] = true; }},
    {"assign new", [](Object& o) { o.assign(rt::Key("a key much longer than fits in place"), 2); }},
    {"erase first", [](Object& o) { o.erase("k0"); }},
    {"erase middle", [](Object& o) { o.erase("k1"); }},
    {"erase last then add", [](Object& o) { o.erase("k2"), o.set("k2", 5), o.set("k9", 6); }},
    {"erase all then add", [](Object& o) { o.erase("k0"), o.erase("k1"), o.erase("k2"), o.set("k1", 7); }},
    {"clear then add", [](Object& o) { o.clear(), o.set("k0", 8); }},
    {"erase missing", [](Object& o) { o.erase("k7"); }},
    {"assign all",
     [](Object& o) {
         std::vector<Object::Entry> more{{"k0", 9}, {"x", 10}, {"x", 11}};
         o.assignAll(more.data(), more.size());
     }},
};

}  // namespace

TEST(SharedKeys, AChangeToOneObjectLeavesTheOthers) {
    const std::string json = "[{" + membersOf(3) + "},{" + membersOf(3) + "},{" + membersOf(3) + "}]";
    for (const char* size : {"small", "indexed"}) {
        // Past Object::kLinearMax members keys are found through the list's index.
        const std::string doc = std::string(size) == "small" ? json
                                                             : "[{" + membersOf(12) + "},{" + membersOf(12) +
                                                                   "},{" + membersOf(12) + "}]";
        for (const auto& [d, c] : [] {
                 std::vector<std::pair<const Decoder*, const Change*>> all;
                 for (const auto& d : kDecoders)
                     for (const auto& c : kChanges) all.emplace_back(&d, &c);
                 return all;
             }()) {
            SCOPED_TRACE(std::string(d->name) + ", " + size + ": " + c->name);
            Value tree = d->decode(doc);
            // Each object made apart.
            const Value whole = *Value::parseJSON(doc);
            Value expected = Value::array();
            for (const auto& item : whole.asArray()) expected.push(*Value::parseJSON(item.toJSON()));
            c->apply(tree[1].asObject());
            c->apply(expected[1].asObject());
            EXPECT_EQ(tree.toJSON(), expected.toJSON());
            // Found as iteration gives them, and only those.
            for (const auto& [k, v] : tree[1].asObject())
                EXPECT_TRUE(tree[1].asObject().find(k) == &v) << k.view();
            EXPECT_EQ(tree[1].has("k7"), expected[1].has("k7"));
            EXPECT_EQ(tree[0].asObject().keys(), expected[0].asObject().keys());
            EXPECT_EQ(tree[2].asObject().keys(), expected[2].asObject().keys());
        }
    }
}

TEST(SharedKeys, CopiesOfAnObjectChangeApart) {
    Value v = decoded("[{" + membersOf(10) + "}]")[0];
    Object copy = v.asObject();
    copy.set("k10", 10);
    copy.erase("k3");
    Object second = copy;
    second.set("k3", 3);
    EXPECT_EQ(Value(v).toJSON(), "{" + membersOf(10) + "}");
    EXPECT_EQ(Value(copy).toJSON(), "{" + membersOf(3) + "," + membersOf(11, 4) + "}");
    EXPECT_EQ(Value(second).toJSON(), "{" + membersOf(3) + "," + membersOf(11, 4) + ",\"k3\":3}");
    EXPECT_FALSE(copy.has("k3"));
    EXPECT_TRUE(second.has("k3"));
}

// Objects of fewer keys than those read before them with the same first key.
TEST(SharedKeys, AnObjectSeesOnlyItsOwnKeysOfALongerList) {
    for (const auto& d : kDecoders) {
        SCOPED_TRACE(d.name);
        Value tree = d.decode("[{" + membersOf(12) + "},{" + membersOf(10) + "},{" + membersOf(2) + "},{" +
                              membersOf(12) + "}]");
        for (const auto& [at, n] : std::vector<std::pair<int, int>>{{1, 10}, {2, 2}}) {
            SCOPED_TRACE(at);
            Object& o = tree[at].asObject();
            EXPECT_EQ(o.size(), static_cast<std::size_t>(n));
            for (int i = 0; i < 12; ++i) EXPECT_EQ(o.has("k" + std::to_string(i)), i < n) << i;
            EXPECT_TRUE(o.get("k11").isUndefined());
            // The next key of the longer list, and one it does not have, added in turn.
            o.set("k11", "late");
            o.set("k" + std::to_string(n), "next");
            EXPECT_EQ(tree[at].toJSON(),
                      "{" + membersOf(n) + R"(,"k11":"late","k)" + std::to_string(n) + R"(":"next"})");
        }
        EXPECT_EQ(tree[0].toJSON(), "{" + membersOf(12) + "}");
        EXPECT_EQ(tree[3].toJSON(), "{" + membersOf(12) + "}");
    }
}

// A decoded object's keys outlive the reader and every other object that shared them.
TEST(SharedKeys, KeysOutliveTheObjectsThatSharedThem) {
    const std::string longKey = "a member key longer than fits in place";
    Value kept;
    {
        Value tree = decoded(R"([{"a":1,")" + longKey + R"(":2},{"a":3,")" + longKey + R"(":4}])");
        kept = tree[1];
        tree[0].set("b", 5);
    }
    EXPECT_EQ(kept.toJSON(), R"({"a":3,")" + longKey + R"(":4})");
    kept.set(longKey, 6);
    EXPECT_EQ(kept.toJSON(), R"({"a":3,")" + longKey + R"(":6})");
}

// Objects made of the same keys share them too: made with fewer keys, more, or other ones.
TEST(SharedKeys, ObjectsMadeAlikeChangeApart) {
    Value a = Value::object({{"x", 1}, {"y", 2}});
    Value b = Value::object({{"x", 3}, {"y", 4}});
    Value shorter = Value::object({{"x", 5}});
    Value longer = Value::object({{"x", 6}, {"y", 7}, {"z", 8}});
    Value other = Value::object({{"x", 9}, {"w", 10}});
    b.set("z", 11);
    shorter.set("w", 12);
    a.asObject().erase("x");
    EXPECT_EQ(a.toJSON(), R"({"y":2})");
    EXPECT_EQ(b.toJSON(), R"({"x":3,"y":4,"z":11})");
    EXPECT_EQ(shorter.toJSON(), R"({"x":5,"w":12})");
    EXPECT_EQ(longer.toJSON(), R"({"x":6,"y":7,"z":8})");
    EXPECT_EQ(other.toJSON(), R"({"x":9,"w":10})");
    EXPECT_FALSE(shorter.has("y"));
    EXPECT_EQ(Value::object({{"x", 1}, {"x", 2}}).toJSON(), R"({"x":2})");
}

// The key lists a reader makes may lie among the tree's nodes: an object copied out of the tree,
// which holds nothing of it but its key list, keeps that list for as long as it needs it.
TEST(SharedKeys, ACopyKeepsTheKeysOfATreeThatIsGone) {
    for (const Decoder& d : kDecoders) {
        SCOPED_TRACE(d.name);
        Object copy;
        {
            Value tree = d.decode(R"([{"x":1,"y":2},{"x":3,"y":4,"z":5},{"x":6}])");
            copy = tree[1].asObject();
        }
        EXPECT_EQ(copy.keys(), (std::vector<std::string>{"x", "y", "z"}));
        EXPECT_EQ(copy.get("z").asNumber(), 5);
        copy.erase("y");
        copy.set("w", 7);
        EXPECT_EQ(copy.keys(), (std::vector<std::string>{"x", "z", "w"}));
        EXPECT_EQ(copy.get("w").asNumber(), 7);
    }
}
