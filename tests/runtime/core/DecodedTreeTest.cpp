// Decoded trees lay their nodes out in shared chunks. Whatever is taken out of a tree, shared with
// another tree or changed in it must behave as any other value, before and after the rest of
// the tree is gone (under the sanitizers a chunk freed too early or never is a failure).
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

using rt::Key;
using rt::Value;

namespace {

const std::string kLongKey = "a member key longer than fits in place";

// Enough nodes for many chunks: short and long texts, nested objects and arrays, a long key.
std::string document() {
    std::string json = "[";
    for (int i = 0; i < 3000; ++i) {
        if (i) json += ',';
        json += R"({"id":)" + std::to_string(i) + R"(,"name":"item number )" + std::to_string(i) +
                R"( with a text of its own","s":"x)" + std::to_string(i % 10) + R"(","tags":[)" +
                std::to_string(i) + R"(,"t",{"deep":[true,null]}],")" + kLongKey + R"(":{"n":)" +
                std::to_string(i) + "}}";
    }
    return json + "]";
}

struct Decoder {
    const char* name;
    std::function<Value(const std::string& json)> decode;
};

const Decoder kDecoders[] = {
    {"json", [](const std::string& json) { return *Value::parseJSON(json); }},
    {"amf3",
     [](const std::string& json) { return *rt::Amf3Reader::decode(*rt::Amf3Writer::encode(*Value::parseJSON(json))); }},
};

}  // namespace

TEST(DecodedTree, PartsTakenOutOutliveTheTree) {
    const std::string json = document();
    for (const auto& d : kDecoders) {
        SCOPED_TRACE(d.name);
        Value tree = d.decode(json);
        Value item = tree[2500];
        Value name = tree[7]["name"];
        Value shortText = tree[9]["s"];
        Value tags = tree[11]["tags"];
        Value deep = tree[2999]["tags"][2];
        Key longKey = tree[13].asObject().begin()[4].first;
        ASSERT_EQ(longKey, kLongKey);
        tree = Value();

        EXPECT_EQ(item.toJSON(), R"({"id":2500,"name":"item number 2500 with a text of its own","s":"x0",)"
                                 R"("tags":[2500,"t",{"deep":[true,null]}],")" + kLongKey + R"(":{"n":2500}})");
        EXPECT_EQ(name.asString(), "item number 7 with a text of its own");
        EXPECT_EQ(shortText.asString(), "x9");
        EXPECT_EQ(tags.toJSON(), R"([11,"t",{"deep":[true,null]}])");
        EXPECT_EQ(deep.toJSON(), R"({"deep":[true,null]})");
        EXPECT_EQ(longKey, kLongKey);
        EXPECT_EQ(Value(longKey).asString(), kLongKey);
    }
}

TEST(DecodedTree, ValuesSharedBetweenTreesLiveAsLongAsEitherHoldsThem) {
    const std::string json = document();
    for (const auto& d : kDecoders) {
        SCOPED_TRACE(d.name);
        Value a = d.decode(json);
        Value b = d.decode(json);
        b[0]["friend"] = a[1];
        a[2]["friend"] = b[3];
        b.push(a[4]["tags"]);
        a = Value();
        EXPECT_EQ(b[0]["friend"]["id"].asNumber(), 1);
        EXPECT_EQ(b[3000].toJSON(), R"([4,"t",{"deep":[true,null]}])");
        Value kept = b[0]["friend"];
        b = Value();
        EXPECT_EQ(kept["name"].asString(), "item number 1 with a text of its own");
        EXPECT_EQ(kept["tags"][2]["deep"].size(), 2u);
    }
}

TEST(DecodedTree, ChangesAfterDecodingMatchTheSameChangesToACopy) {
    const std::string json = document();
    // Each change grows, shrinks or replaces a part of a decoded tree, dropping some of its nodes.
    const std::function<void(Value&)> changes[] = {
        [](Value& t) { t[0]["added"] = "a text added to a full object"; },
        [](Value& t) {
            for (int i = 0; i < 40; ++i) t[1].set("m" + std::to_string(i), i);
        },
        [](Value& t) { t[2].asObject().erase("name"); },
        [](Value& t) { t[3]["tags"].push(Value::object({{"late", 1}})); },
        [](Value& t) { t[4]["tags"] = t[5]["tags"]; },
        [](Value& t) { t[6] = t[7]; },
        [](Value& t) { t[8] = std::move(t[8]["tags"][2]); },
        [](Value& t) { t.asArray().erase(t.asArray().begin() + 10, t.asArray().begin() + 2000); },
        [](Value& t) { t[9][kLongKey]["n"] = Value::array({t[9]["name"], t[9]["s"]}); },
        [](Value& t) { t.asArray().resize(20); },
    };
    for (const auto& d : kDecoders) {
        SCOPED_TRACE(d.name);
        Value tree = d.decode(json);
        Value copy = tree.clone();
        for (const auto& change : changes) {
            change(tree);
            change(copy);
            ASSERT_EQ(tree.toJSON(), copy.toJSON());
        }
        Value kept = tree[6];
        tree = Value();
        EXPECT_EQ(kept.toJSON(), copy[6].toJSON());
    }
}

// A node larger than what is left of the chunk being filled, and than the next chunk, still gets
// room of its whole size: an object of many members made first, by either reader.
TEST(DecodedTree, ObjectsLargerThanAChunkGetRoomOfTheirSize) {
    for (int members : {70, 200, 300}) {
        SCOPED_TRACE(members);
        std::string json = "{";
        for (int i = 0; i < members; ++i) json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        const auto fromJson = Value::parseJSON(json + "}");
        ASSERT_TRUE(fromJson);
        EXPECT_EQ(fromJson->size(), std::size_t(members));
        EXPECT_EQ((*fromJson)["k" + std::to_string(members - 1)].asNumber(), members - 1);

        // One key met again and again: the table of texts makes no nodes before the object's.
        rt::Bytes bytes = {0x0A, 0x0B, 0x01, 0x03, 'k', 0x04, 0x00};
        for (int i = 1; i < members; ++i)
            bytes.insert(bytes.end(), {0x00, 0x04, static_cast<std::uint8_t>(i & 0x7F)});
        bytes.push_back(0x01);
        const auto fromAmf = rt::Amf3Reader::decode(bytes);
        ASSERT_TRUE(fromAmf);
        EXPECT_EQ(fromAmf->toJSON(), "{\"k\":" + std::to_string((members - 1) & 0x7F) + "}");
    }
}
