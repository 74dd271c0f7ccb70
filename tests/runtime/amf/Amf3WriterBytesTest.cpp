// The writer's bytes are those of its plain form for every tree: texts, keys, traits and
// containers numbered and referenced alike, and the same error where a tree cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "PlainAmf3Writer.h"
#include "runtime/amf/Amf3Aliases.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

using rt::Amf3Aliases;
using rt::Amf3Writer;
using rt::Bytes;
using rt::Value;

namespace {

// A class instance the test's describer writes as a typed object.
struct Thing : rt::Instance {
    Thing(int n, Value extra) : n(n), extra(std::move(extra)) {}
    int n;
    Value extra;
};

// Registers the test's aliases and describer for the length of a test. The describer makes a
// fresh date for every instance it describes, beside the instance's own members.
struct Registrations {
    Amf3Aliases::Describer previous = Amf3Aliases::describer();
    Registrations() {
        for (const char* a : {"Point", "Cell", "Thing"}) Amf3Aliases::registerAlias(a);
        Amf3Aliases::setDescriber([](const rt::Instance& i, std::string& alias, rt::Object& members) {
            const auto* t = dynamic_cast<const Thing*>(&i);
            if (!t) return false;
            alias = "Thing";
            members.set("n", t->n);
            members.set("extra", t->extra);
            members.set("when", Value::date(1000.0 * t->n));
            return true;
        });
    }
    ~Registrations() {
        for (const char* a : {"Point", "Cell", "Thing"}) Amf3Aliases::unregisterAlias(a);
        Amf3Aliases::setDescriber(previous);
    }
};

class TreeMaker {
public:
    explicit TreeMaker(std::uint64_t seed) : rng_(seed) {}
    // How many values the trees made so far hold, a shared one counted once.
    std::size_t made() const { return made_; }

    Value tree(int depth) {
        ++made_;
        switch (uniform(0, depth <= 0 ? 9 : 15)) {
            case 0:
                return Value();
            case 1:
                return Value(nullptr);
            case 2:
                return uniform(0, 1) == 1;
            case 3:
            case 4:
                return number();
            case 5:
            case 6:
                return text();
            case 7:
                return shared_.empty() || uniform(0, 1) ? date() : pick(shared_);
            case 8:
                return bytes();
            case 9:
                return Value(rt::Function([](const rt::Args&) { return Value(); }));
            case 10:
                if (!shared_.empty()) return pick(shared_);
                [[fallthrough]];
            case 11: {
                Value a = Value::array();
                for (int i = uniform(0, 12); i > 0; --i) a.push(tree(depth - 1));
                return remember(a);
            }
            case 12:
                return remember(std::make_shared<Thing>(uniform(0, 5), tree(depth - 1)));
            case 13:
                return remember(typed(depth));
            default: {
                Value o = Value::object();
                // Past the size where members are found through an index, now and then.
                for (int i = uniform(0, uniform(0, 3) ? 5 : 40); i > 0; --i) o.set(key(), tree(depth - 1));
                return remember(o);
            }
        }
    }

private:
    std::mt19937_64 rng_;
    std::vector<Value> shared_;
    int texts_ = 0;
    std::size_t made_ = 0;

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    const Value& pick(const std::vector<Value>& from) { return from[uniform(0, int(from.size()) - 1)]; }

    Value remember(Value v) {
        if (uniform(0, 5) == 0) shared_.push_back(v);
        return v;
    }

    // An object with CLASS_KEY somewhere among its members: a registered alias (sealed members),
    // an unknown one or a class that is not a text (both dynamic).
    Value typed(int depth) {
        static const char* aliases[] = {"Point", "Point", "Cell", "Unknown"};
        Value o = Value::object();
        const int members = uniform(0, 4);
        const int classAt = uniform(0, members);
        for (int i = 0; i <= members; ++i) {
            if (i == classAt)
                o.set(Amf3Aliases::CLASS_KEY, uniform(0, 9) ? Value(aliases[uniform(0, 3)]) : Value(7));
            else
                o.set(key(), tree(depth - 1));
        }
        return o;
    }

    Value number() {
        switch (uniform(0, 7)) {
            case 0:
                return uniform(-300, 300);
            case 1:
                return uniform(-(1 << 28), (1 << 28) - 1);
            // The edges of the integer range and of each width of its encoding.
            case 2: {
                static const double edges[] = {127,        128,       16383,     16384, 2097151,
                                               2097152,    268435455, 268435456, -1,    -268435456,
                                               -268435457, 0.5,       -0.0};
                return edges[uniform(0, 12)];
            }
            case 3:
                return std::ldexp(uniform(1, 1 << 20), uniform(-60, 60));
            case 4:
                return std::numeric_limits<double>::quiet_NaN();
            case 5:
                return -std::numeric_limits<double>::infinity();
            default:
                return 4294967296.0 * uniform(1, 1000);
        }
    }

    std::string key() {
        static const char* names[] = {"id",
                                      "t",
                                      "ice",
                                      "name",
                                      "moves",
                                      "fifteen_bytes__",
                                      "sixteen_bytes___",
                                      "a_much_longer_member_name"};
        if (uniform(0, 2) > 0) return names[uniform(0, 7)];
        return "k" + std::to_string(uniform(0, 300));
    }

    Value text() {
        switch (uniform(0, 4)) {
            case 0:
                return std::string();
            case 1:
                return key();
            case 2:
                return "text " + std::to_string(texts_++);
            case 3:
                return std::string(std::size_t(uniform(16, 300)), char('a' + uniform(0, 3)));
            default:
                return std::string(std::size_t(uniform(1, 20)), char('x' + uniform(0, 1)));
        }
    }

    Value date() { return Value::date(uniform(0, 3) ? 1e12 + uniform(0, 100) : -0.0); }

    Value bytes() {
        if (!shared_.empty() && uniform(0, 2) == 0) return pick(shared_);
        Bytes b(std::size_t(uniform(0, 3) ? uniform(0, 40) : uniform(100, 20000)));
        for (auto& c : b) c = static_cast<std::uint8_t>(uniform(0, 255));
        return remember(Value::bytes(std::move(b)));
    }
};

}  // namespace

TEST(Amf3WriterBytes, RandomTreesEncodeAsThePlainWriterDoes) {
    Registrations registrations;
    struct Case {
        std::uint64_t seed;
        std::size_t nodes;
        int depth;
        int textsFirst;  // distinct texts before the trees: past 64 and 8192, references are longer
    };
    for (const Case& c : {Case{1, 10, 2, 0}, Case{2, 200, 4, 0}, Case{3, 5000, 6, 0}, Case{4, 30000, 6, 100},
                          Case{5, 30000, 9, 0}, Case{6, 60000, 5, 9000}}) {
        SCOPED_TRACE(c.seed);
        Value tree = Value::array();
        for (int i = 0; i < c.textsFirst; ++i) tree.push("first " + std::to_string(i));
        TreeMaker maker(c.seed);
        while (maker.made() < c.nodes) tree.push(maker.tree(c.depth));

        std::string error;
        const auto plain = amftest::plainAmf3Encode(tree, &error);
        ASSERT_TRUE(plain) << error;
        const auto bytes = Amf3Writer::encode(tree, &error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_EQ(*bytes, *plain);

        // A decoded tree shares its texts and long keys with the reader's table, and its typed
        // objects come back with CLASS_KEY first.
        const auto back = rt::Amf3Reader::decode(*bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*Amf3Writer::encode(*back), *amftest::plainAmf3Encode(*back));
    }
}

TEST(Amf3WriterBytes, WritesAfterWhatTheWriterHolds) {
    Registrations registrations;
    TreeMaker maker(7);
    Amf3Writer w;
    Bytes expected;
    for (int i = 0; i < 20; ++i) {
        const Value v = maker.tree(3);
        ASSERT_TRUE(w.write(v)) << w.error();
        const Bytes one = *amftest::plainAmf3Encode(v);
        expected.insert(expected.end(), one.begin(), one.end());
        ASSERT_EQ(w.bytes(), expected);
    }
}

TEST(Amf3WriterBytes, UnwritableTreesFailAsThePlainWriterDoes) {
    Registrations registrations;
    Value self = Value::array();
    self.push(1);
    self.push(self);

    Value a = Value::object({{"x", 1}});
    Value b = Value::object({{"a", a}});
    a.set("b", Value::array({b}));

    Value typed = Value::object({{"__class", "Point"}, {"x", 1}});
    typed.set("me", Value::array({typed}));

    Value throughInstance = Value::array();
    throughInstance.push(std::make_shared<Thing>(1, throughInstance));

    Value deep = Value::object();
    Value cur = deep;
    for (int i = 0; i < 600; ++i) {
        Value next = Value::object();
        cur.set(i % 2 ? "a_long_key_shared_by_many" : "k", next);
        cur = next;
    }

    // A record past the depth limit, of the shape of one written before.
    Value deepRecord = Value::array({Value::object({{"t", 2}})});
    for (int i = 0; i < 510; ++i) deepRecord = Value::array({deepRecord});
    deepRecord = Value::array({Value::object({{"t", 1}}), deepRecord});

    Value emptyKeyLate = Value::array({"one", Value::object({{"t", 1}, {"", 2}})});
    Value strangers = Value::array({Value::date(1), std::make_shared<rt::Error>("x")});

    struct Case {
        const char* name;
        Value tree;
        const char* error;
    };
    const Case cases[] = {
        {"an array holding itself", self, "amf.circular"},
        {"a cycle through two objects and an array", a, "amf.circular"},
        {"a typed object holding itself", typed, "amf.circular"},
        {"a cycle through an instance", throughInstance, "amf.circular"},
        {"too deep", deep, "amf.tooDeep"},
        {"a record too deep", deepRecord, "amf.tooDeep"},
        {"an empty key after other members", emptyKeyLate, "amf.emptyKey"},
        {"an instance without a description", strangers, "amf.unwritableInstance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string plainError;
        EXPECT_FALSE(amftest::plainAmf3Encode(c.tree, &plainError));
        EXPECT_EQ(plainError, c.error);

        Amf3Writer w;
        ASSERT_TRUE(w.write("before"));
        const Bytes before = w.bytes();
        EXPECT_FALSE(w.write(c.tree));
        EXPECT_EQ(w.error(), c.error);
        EXPECT_EQ(w.bytes(), before);
        // The writer is whole after a failure.
        ASSERT_TRUE(w.write(Value::array({"before", 2})));
        Bytes expected = before;
        const Bytes more = *amftest::plainAmf3Encode(Value::array({"before", 2}));
        expected.insert(expected.end(), more.begin(), more.end());
        EXPECT_EQ(w.bytes(), expected);
    }
    // Break the cycles so nothing leaks.
    self.asArray().clear();
    a.set("b", Value());
    typed.set("me", Value());
    throughInstance.asArray().clear();
}

// What a describer makes for one instance is gone when it returns; a container made for the next
// one may take its place in memory, and must not be written as a reference to the first.
TEST(Amf3WriterBytes, ContainersMadeForInstancesAreWrittenEach) {
    Registrations registrations;
    Value list = Value::array();
    for (int n = 1; n <= 4; ++n) list.push(std::make_shared<Thing>(n, Value()));
    const auto back = rt::Amf3Reader::decode(*Amf3Writer::encode(list));
    ASSERT_TRUE(back);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const Value& when = (*back)[n - 1]["when"];
        ASSERT_TRUE(when.isDate());
        EXPECT_EQ(when.asDate().ms, 1000.0 * n);
    }
}

// A describer may write values of its own while the writer is at work.
TEST(Amf3WriterBytes, DescribersMayWriteWhileTheWriterWrites) {
    Registrations registrations;
    Amf3Aliases::setDescriber([](const rt::Instance& i, std::string& alias, rt::Object& members) {
        const auto* t = dynamic_cast<const Thing*>(&i);
        alias = "Thing";
        const Value inner = Value::array({"inner text", t->n, Value::object({{"t", t->n}})});
        members.set("inner", Value::bytes(*Amf3Writer::encode(inner)));
        return true;
    });
    Value list = Value::array({"inner text"});
    for (int n = 1; n <= 3; ++n) list.push(std::make_shared<Thing>(n, Value()));
    const auto bytes = Amf3Writer::encode(list);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, *amftest::plainAmf3Encode(list));
    const auto back = rt::Amf3Reader::decode(*bytes);
    ASSERT_TRUE(back);
    const auto inner = rt::Amf3Reader::decode((*back)[3]["inner"].asBytes());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->toJSON(), R"(["inner text",3,{"t":3}])");
}

// Objects alike in shape take their keys from what the writer remembers of the objects before
// them; the bytes stay those of the plain writer wherever a shape is broken or changes meaning.
TEST(Amf3WriterBytes, ObjectsAlikeInShapeEncodeAsThePlainWriterDoes) {
    Registrations registrations;
    const std::string longKey = "a_much_longer_member_name";
    const auto run = [](int n, const std::function<Value(int)>& make) {
        Value list = Value::array();
        for (int i = 0; i < n; ++i) list.push(make(i));
        return list;
    };
    const Value cells = run(60, [](int i) { return Value::object({{"t", i % 7}, {"ice", i % 3 == 0}}); });
    // Objects of the shape before them whose first member is an object of another shape.
    const Value nested = run(20, [](int i) {
        if (i % 2 == 0) return Value::object({{"a", i}, {"b", 2}, {"c", 3}});
        return Value::object({{"a", Value::object({{"a", i}, {"z", 2}, {"y", 3}})}, {"b", 2}, {"c", 3}});
    });
    const Value wide = run(10, [](int i) {
        Value o = Value::object();
        for (int k = 0; k < 20; ++k) o.set("k" + std::to_string(k), i * k);
        return o;
    });
    Value longKeys = run(10, [&](int i) {
        return Value::object({{longKey, i}, {"fifteen_bytes__", i}, {"sixteen_bytes___", i}});
    });
    // Long keys sharing the reader's texts, beside the same keys made each on their own.
    const Value decoded = *rt::Amf3Reader::decode(*Amf3Writer::encode(longKeys));
    for (int i = 0; i < 10; ++i) longKeys.push(decoded[i % 2 ? i : 9 - i]);

    // As deep as can be written.
    Value deepRecord = Value::array({Value::object({{"t", 2}})});
    for (int i = 0; i < 509; ++i) deepRecord = Value::array({deepRecord});
    deepRecord = Value::array({Value::object({{"t", 1}}), deepRecord});

    // Of the shape, but for a container as the last member, before containers held twice.
    const Value list = Value::array({1});
    const Value containerLast = Value::array({Value::object({{"t", 1}, {"ice", true}}),
                                              Value::object({{"t", 2}, {"ice", Value::array({2})}}), list, list});

    Value shared = Value::object({{"t", 1}, {"ice", true}});
    const Value sharedRun = Value::array({shared, Value::object({{"t", 2}, {"ice", false}}), shared, shared});

    const Value lengths = Value::array({
        Value::object({{"a", 1}, {"b", 2}, {"c", 3}}),
        Value::object({{"a", 1}, {"b", 2}}),
        Value::object({{"a", 1}}),
        Value::object(),
        Value::object({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}),
        Value::object({{"a", 1}, {"x", 2}, {"c", 3}}),
        Value::object({{"a", 1}, {"b", 2}, {"c", 3}}),
    });
    // CLASS_KEY where the objects before hold another key, and objects after that hold it again.
    const Value classes = Value::array({
        Value::object({{"x", 1}, {"y", 2}}),
        Value::object({{"__class", "Point"}, {"y", 2}}),
        Value::object({{"x", 1}, {"y", 2}}),
        Value::object({{"__class", "Unknown"}, {"y", 2}}),
        Value::object({{"__class", "Point"}, {"y", 2}}),
        Value::object({{"__class", "Unknown"}, {"y", 2}}),
        Value::object({{"__class", 7}, {"y", 2}}),
        Value::object({{"__class", "Point"}, {"y", 2}}),
        Value::object({{"x", 1}, {"__class", "Point"}}),
        Value::object({{"x", 1}, {"y", 2}}),
    });

    struct Case {
        const char* name;
        Value tree;
    };
    for (const Case& c : {Case{"a run of one shape", cells}, Case{"members of other shapes", nested},
                          Case{"more members than are remembered", wide},
                          Case{"a record at the depth limit", deepRecord},
                          Case{"a container as the last member", containerLast}, Case{"long keys", longKeys},
                          Case{"a shared object", sharedRun}, Case{"more and fewer members", lengths},
                          Case{"a class in the place of a key", classes}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto bytes = Amf3Writer::encode(c.tree, &error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_EQ(*bytes, *amftest::plainAmf3Encode(c.tree));
        const auto back = rt::Amf3Reader::decode(*bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*Amf3Writer::encode(*back), *amftest::plainAmf3Encode(*back));
    }

    // An empty key where the objects before held another, or held none.
    for (const Value& tree : {Value::array({Value::object({{"t", 1}, {"ice", 2}}), Value::object({{"t", 1}, {"", 2}})}),
                              Value::array({Value::object({{"__class", 7}, {"a", 1}}),
                                            Value::object({{"", 1}, {"a", 2}})})}) {
        std::string plainError, error;
        EXPECT_FALSE(amftest::plainAmf3Encode(tree, &plainError));
        EXPECT_FALSE(Amf3Writer::encode(tree, &error));
        EXPECT_EQ(error, plainError);
        EXPECT_EQ(error, "amf.emptyKey");
    }
}

// Records of scalars of every kind and width, their keys' references past one byte, written by a
// thread of its own, whose buffer starts small and grows many times under them.
TEST(Amf3WriterBytes, RecordsEncodeAsThePlainWriterDoesAsTheBufferGrows) {
    Value records = Value::array();
    for (int i = 0; i < 100; ++i) records.push("text " + std::to_string(i));
    const Value scalars[] = {Value(), Value(nullptr), true, false, 1, 300, 268435455, -1, 0.5, -0.0};
    for (int i = 0; i < 3000; ++i) {
        Value o = Value::object();
        for (int k = 0; k < 16; ++k) o.set("m" + std::to_string(k), scalars[(i + k) % std::size(scalars)]);
        records.push(o);
    }
    std::optional<Bytes> bytes;
    std::thread([&] { bytes = Amf3Writer::encode(records); }).join();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, *amftest::plainAmf3Encode(records));
}
