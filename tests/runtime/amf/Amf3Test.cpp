#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "runtime/amf/Amf3Aliases.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

using rt::Amf3Aliases;
using rt::Amf3Reader;
using rt::Amf3Writer;
using rt::Bytes;
using rt::Value;

namespace {

Bytes encode(const Value& v) {
    std::string error;
    auto bytes = Amf3Writer::encode(v, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : Bytes{};
}

Value decode(const Bytes& bytes) {
    std::string error;
    auto v = Amf3Reader::decode(bytes, &error);
    EXPECT_TRUE(v) << error;
    return v ? *v : Value();
}

std::string decodeError(const Bytes& bytes) {
    std::string error;
    auto v = Amf3Reader::decode(bytes, &error);
    EXPECT_FALSE(v);
    return error;
}

Bytes text(std::initializer_list<std::uint8_t> head, const std::string& s) {
    Bytes b(head);
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// u29 of a reference to entry `index` of the object table.
Bytes ref(std::uint32_t index) {
    Bytes b;
    std::uint32_t v = index << 1;
    if (v >= 0x4000) b.push_back(static_cast<std::uint8_t>(0x80 | (v >> 14)));
    if (v >= 0x80) b.push_back(static_cast<std::uint8_t>(0x80 | ((v >> 7) & 0x7F)));
    b.push_back(static_cast<std::uint8_t>(v & 0x7F));
    return b;
}

// An array of n items; item i > 0 is an array of `copies` references to item i-1 (table entry i).
Bytes referenceChain(std::uint32_t n, int copies) {
    const std::uint32_t h = n * 2 + 1;
    Bytes b = {0x09, static_cast<std::uint8_t>(0x80 | (h >> 14)), static_cast<std::uint8_t>(0x80 | ((h >> 7) & 0x7F)),
               static_cast<std::uint8_t>(h & 0x7F), 0x01, 0x09, 0x01, 0x01};
    for (std::uint32_t i = 1; i < n; ++i) {
        b.insert(b.end(), {0x09, static_cast<std::uint8_t>(copies * 2 + 1), 0x01});
        for (int c = 0; c < copies; ++c) {
            b.push_back(0x09);
            Bytes r = ref(i);
            b.insert(b.end(), r.begin(), r.end());
        }
    }
    return b;
}

// Registers aliases for the length of a test.
struct AliasScope {
    std::vector<std::string> names;
    AliasScope(std::initializer_list<std::string> n) : names(n) {
        for (const auto& a : names) Amf3Aliases::registerAlias(a);
    }
    ~AliasScope() {
        for (const auto& a : names) Amf3Aliases::unregisterAlias(a);
    }
};

}  // namespace

TEST(Amf3Integers, EncodeToTheirByteVectorsAndBack) {
    struct Case {
        double n;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x04, 0x00}},
        {0x7F, {0x04, 0x7F}},
        {0x80, {0x04, 0x81, 0x00}},
        {0x400, {0x04, 0x88, 0x00}},
        {0x3FFF, {0x04, 0xFF, 0x7F}},
        {0x4000, {0x04, 0x81, 0x80, 0x00}},
        {0x200000, {0x04, 0x80, 0xC0, 0x80, 0x00}},
        {0xFFFFFFF, {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
        {-1, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
        {-268435456, {0x04, 0xC0, 0x80, 0x80, 0x00}},
        {0x10000000, {0x05, 0x41, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-268435457, {0x05, 0xC1, 0xB0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {1.5, {0x05, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-0.0, {0x05, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(encode(c.n), c.bytes);
        Value back = decode(c.bytes);
        ASSERT_TRUE(back.isNumber());
        EXPECT_EQ(back.asNumber(), c.n);
        EXPECT_EQ(std::signbit(back.asNumber()), std::signbit(c.n));
    }
}

TEST(Amf3Values, RoundTripEveryKind) {
    const Value values[] = {
        Value::undefined(),
        Value::null(),
        true,
        false,
        "",
        "caf\xC3\xA9 \xF0\x9F\x8D\xB0",
        std::numeric_limits<double>::infinity(),
        1e300,
        Value::date(1767225600123.0),
        Value::bytes({0, 1, 0xFF}),
        Value::array({1, "two", Value::null(), Value::array({})}),
        Value::object({{"a", 1}, {"nested", Value::object({{"b", Value::array({true})}})}, {"u", Value()}}),
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.toJSON());
        Value back = decode(encode(v));
        EXPECT_EQ(back.kind(), v.kind());
        EXPECT_TRUE(back.deepEquals(v));
    }
    Value nan = decode(encode(std::nan("")));
    EXPECT_TRUE(std::isnan(nan.asNumber()));
}

TEST(Amf3Values, MembersKeepTheirOrder) {
    Value o = Value::object({{"zeta", 1}, {"alpha", 2}, {"mid", 3}});
    EXPECT_EQ(decode(encode(o)).asObject().keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

TEST(Amf3References, TextsAndTraitsAreWrittenOnceThenReferenced) {
    Value doc = Value::array({Value::object({{"name", "ab"}}), Value::object({{"name", "ab"}})});
    const Bytes expected = cat({
        {0x09, 0x05, 0x01},                              // array of 2, no named members
        {0x0A, 0x0B, 0x01},                              // dynamic anonymous traits
        text({0x09}, "name"), text({0x06, 0x05}, "ab"),  // first "name" and "ab"
        {0x01},                                          // end of dynamic members
        {0x0A, 0x01},                                    // traits reference 0
        {0x00, 0x06, 0x02, 0x01},                        // "name" ref 0, "ab" ref 1, end
    });
    EXPECT_EQ(encode(doc), expected);
    EXPECT_TRUE(decode(expected).deepEquals(doc));
}

TEST(Amf3References, SharedContainersStayShared) {
    Value shared = Value::object({{"x", 1}});
    Value date = Value::date(5);
    Value bytes = Value::bytes({7});
    Value back = decode(encode(Value::array({shared, shared, date, date, bytes, bytes})));
    EXPECT_EQ(back[0].identity(), back[1].identity());
    EXPECT_EQ(back[2].identity(), back[3].identity());
    EXPECT_EQ(back[4].identity(), back[5].identity());
    EXPECT_NE(back[0].identity(), shared.identity());
}

TEST(Amf3References, CyclesAreRefusedBothWays) {
    Value o = Value::object({{"name", "loop"}});
    o.set("list", Value::array({o}));
    std::string error;
    EXPECT_FALSE(Amf3Writer::encode(o, &error));
    EXPECT_EQ(error, "amf.circular");
    o.set("list", Value());  // break the cycle so nothing leaks

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"array holding itself", {0x09, 0x03, 0x01, 0x09, 0x00}},
        {"store object holding itself",
         {0x0a, 0x0b, 0x01, 0x03, 0x6b, 0x0a, 0x01, 0x09, 0x73, 0x65, 0x6c, 0x66, 0x0a, 0x02, 0x01, 0x01}},
        {"level record holding itself", {0x09, 0x03, 0x01, 0x0a, 0x0b, 0x01, 0x0b, 0x70, 0x69, 0x63, 0x6b, 0x73, 0x0a,
                                         0x01, 0x03, 0x61, 0x0a, 0x04, 0x01, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeError(c.bytes).rfind("amf.circularReference", 0), 0u) << decodeError(c.bytes);
    }
}

TEST(Amf3References, TreesSpelledOutByReferencesAreBounded) {
    // Shared twice at every level: 300 bytes spell out 2^40 nodes.
    EXPECT_EQ(decodeError(referenceChain(40, 2)).rfind("amf.tooLarge", 0), 0u);
    // Each item holds the one before: shallow to read, 200000 levels deep as a tree.
    EXPECT_EQ(decodeError(referenceChain(200000, 1)).rfind("amf.tooDeep", 0), 0u);
    // Within the bounds, sharing is kept.
    Value v = decode(referenceChain(10, 2));
    EXPECT_EQ(v[9][0].identity(), v[9][1].identity());
    EXPECT_EQ(v[9][0].identity(), v[8].identity());
}

TEST(Amf3References, LargeDeepAndOtherContainersAreReachedWhole) {
    Value wide = Value::array({});
    for (int i = 0; i < 5000; ++i) wide.push(i);
    Value deep = Value::array({1});
    for (int i = 0; i < 20; ++i) deep = Value::array({deep});
    struct Case {
        const char* name;
        Value shared;
        int copies;
        bool fits;  // the nodes the copies spell out stay within the bound
    };
    const Case cases[] = {
        {"small object", Value::object({{"x", 1}, {"y", 2}}), 3, true},
        {"array of 5000", wide, 3, true},
        {"array of 5000, each copy counted whole", wide, 100, false},
        {"array 21 deep", deep, 3, true},
        {"date", Value::date(5), 3, true},
        {"bytes", Value::bytes({7, 8}), 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value doc = Value::array({});
        for (int i = 0; i < c.copies; ++i) doc.push(c.shared);
        const Bytes bytes = encode(doc);
        if (!c.fits) {
            EXPECT_EQ(decodeError(bytes).rfind("amf.tooLarge", 0), 0u);
            continue;
        }
        Value back = decode(bytes);
        for (int i = 0; i < c.copies; ++i) {
            EXPECT_EQ(back[i].identity(), back[0].identity());
            EXPECT_TRUE(back[i].deepEquals(c.shared));
        }
    }
}

TEST(Amf3Aliases, RegisteredAliasKeepsItsClassAndSealedOrder) {
    AliasScope scope{"Friend"};
    // Sealed members declared zeta, alpha: values follow that order.
    const Bytes typed = cat({{0x0A, 0x23}, text({0x0D}, "Friend"), text({0x09}, "zeta"),
                             text({0x0B}, "alpha"), {0x04, 0x01, 0x06, 0x03, 'a'}});
    Value v = decode(typed);
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v.get(Amf3Aliases::CLASS_KEY).asString(), "Friend");
    EXPECT_EQ(v.get("zeta").asNumber(), 1);
    EXPECT_EQ(v.get("alpha").asString(), "a");
    EXPECT_EQ(v.asObject().keys(), (std::vector<std::string>{"__class", "zeta", "alpha"}));

    // Written back as the same sealed typed object.
    EXPECT_EQ(encode(v), typed);

    // A second object of the class references the traits.
    Bytes two = encode(Value::array({v, v.clone()}));
    Value back = decode(two);
    EXPECT_EQ(back[1].get(Amf3Aliases::CLASS_KEY).asString(), "Friend");
    EXPECT_EQ(back[1].get("alpha").asString(), "a");
    EXPECT_LT(two.size(), 2 * typed.size());
}

TEST(Amf3Aliases, UnknownClassBecomesAPlainObject) {
    const Bytes typed = cat({{0x0A, 0x13}, text({0x0B}, "Other"), text({0x03}, "a"), {0x04, 0x02}});
    Value v = decode(typed);
    ASSERT_TRUE(v.isObject());
    EXPECT_FALSE(v.has(Amf3Aliases::CLASS_KEY));
    EXPECT_EQ(v.get("a").asNumber(), 2);
}

TEST(Amf3Aliases, FactoryMakesTheValueAndReferencesSeeIt) {
    Amf3Aliases::registerAlias("Point", [](const std::string&, const Value& o) {
        return Value::array({o.get("x"), o.get("y")});
    });
    Value p = Value::object({{"__class", "Point"}, {"x", 1}, {"y", 2}});
    Value back = decode(encode(Value::array({p, p})));
    Amf3Aliases::unregisterAlias("Point");
    ASSERT_TRUE(back[0].isArray());
    EXPECT_TRUE(back[0].deepEquals(Value::array({1, 2})));
    EXPECT_EQ(back[1].identity(), back[0].identity());
}

TEST(Amf3References, ReachContainersTheTreeLetGo) {
    // Each document is a two-item array whose second item references table entry 2, a container
    // the first item read and then dropped: a dictionary key, a member replaced by a later one
    // of the same name, a named member replaced by a dense index.
    const Bytes head = {0x09, 0x05, 0x01};
    struct Case {
        const char* name;
        Bytes first;
        Bytes second;
        const char* json;
    };
    const Case cases[] = {
        {"dictionary key", cat({{0x11, 0x03, 0x00, 0x0A, 0x0B, 0x01}, text({0x03}, "a"), {0x04, 0x01, 0x01, 0x04, 0x01}}),
         cat({{0x0A}, ref(2)}), R"([{"[object Object]":1},{"a":1}])"},
        {"repeated member", cat({{0x0A, 0x0B, 0x01}, text({0x03}, "k"), {0x09, 0x03, 0x01, 0x04, 0x07, 0x00, 0x04, 0x01, 0x01}}),
         cat({{0x09}, ref(2)}), R"([{"k":1},[7]])"},
        {"named index", cat({{0x09, 0x03}, text({0x03}, "0"), {0x09, 0x03, 0x01, 0x04, 0x05, 0x01, 0x04, 0x09}}),
         cat({{0x09}, ref(2)}), R"([{"0":9},[5]])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(cat({head, c.first, c.second})).toJSON(), c.json);
    }

    // A factory may give a scalar for the object; its references give the scalar too.
    Amf3Aliases::registerAlias("Three", [](const std::string&, const Value&) { return Value(3); });
    Value p = Value::object({{"__class", "Three"}, {"x", Value::array({1})}});
    Value back = decode(encode(Value::array({p, p})));
    Amf3Aliases::unregisterAlias("Three");
    EXPECT_EQ(back.toJSON(), "[3,3]");
}

TEST(Amf3Reading, OtherContainerKinds) {
    // Array with a named member and two dense items.
    Value mixed = decode(cat({{0x09, 0x05}, text({0x03}, "k"), {0x06, 0x03, 'v', 0x01, 0x04, 0x07, 0x02}}));
    EXPECT_EQ(mixed.toJSON(), R"({"k":"v","0":7,"1":false})");

    Value ints = decode({0x0D, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x05});
    EXPECT_EQ(ints.toJSON(), "[-2,5]");
    Value uints = decode({0x0E, 0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFE});
    EXPECT_EQ(uints.toJSON(), "[4294967294]");
    Value doubles = decode({0x0F, 0x03, 0x00, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(doubles.toJSON(), "[1.5]");
    Value objects = decode(cat({{0x10, 0x05, 0x00}, text({0x0B}, "Thing"), {0x01, 0x06, 0x03, 'x'}}));
    EXPECT_EQ(objects.toJSON(), R"([null,"x"])");

    Value dict = decode(cat({{0x11, 0x05, 0x00}, text({0x06, 0x03}, "a"), {0x04, 0x01, 0x04, 0x02, 0x03}}));
    EXPECT_EQ(dict.toJSON(), R"({"a":1,"2":true})");
}

TEST(Amf3Reading, RefusesWhatItCannotRepresent) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"xml", text({0x0B, 0x07}, "<a/>"), "amf.unsupported.xml"},
        {"xml document", text({0x07, 0x07}, "<a/>"), "amf.unsupported.xml"},
        {"externalizable", cat({{0x0A, 0x07}, text({0x07}, "Ext")}), "amf.unsupported.externalizable"},
        {"unknown marker", {0x12}, "amf.badMarker"},
        {"string reference", {0x06, 0x00}, "amf.badStringReference"},
        {"object reference", {0x09, 0x00}, "amf.badObjectReference"},
        {"traits reference", {0x0A, 0x01}, "amf.badTraitsReference"},
        {"huge array", {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "amf.truncated"},
        {"huge vector", {0x0F, 0xBF, 0xFF, 0xFF, 0xFF, 0x00}, "amf.truncated"},
        {"huge traits", {0x0A, 0xBF, 0xFF, 0xFF, 0xF3, 0x01}, "amf.truncated"},
        {"trailing bytes", {0x01, 0x01}, "amf.trailingBytes"},
        {"empty", {}, "amf.truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeError(c.bytes).rfind(c.error, 0), 0u) << decodeError(c.bytes);
    }
}

TEST(Amf3Reading, DeepNestingAndReferenceBombsGiveErrors) {
    Bytes deep;
    for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0x09, 0x03, 0x01});
    EXPECT_EQ(decodeError(deep).rfind("amf.tooDeep", 0), 0u);

    // One 64 KB text referenced by every item of a large array.
    const std::uint32_t items = 2000000;
    Bytes bomb = {0x09, static_cast<std::uint8_t>(0x80 | (items * 2 + 1) >> 22),
                  static_cast<std::uint8_t>(0x80 | (((items * 2 + 1) >> 15) & 0x7F)),
                  static_cast<std::uint8_t>(0x80 | (((items * 2 + 1) >> 8) & 0x7F)),
                  static_cast<std::uint8_t>((items * 2 + 1) & 0xFF), 0x01};
    const std::uint32_t len = 65536;
    bomb.insert(bomb.end(), {0x06, 0x80 | ((len * 2 + 1) >> 14), 0x80 | (((len * 2 + 1) >> 7) & 0x7F),
                             (len * 2 + 1) & 0x7F});
    bomb.insert(bomb.end(), len, 'x');
    for (std::uint32_t i = 1; i < items; ++i) bomb.insert(bomb.end(), {0x06, 0x00});
    EXPECT_EQ(decodeError(bomb).rfind("amf.tooLarge", 0), 0u);
}

TEST(Amf3Reading, TruncatedAndMutatedInputNeverCrashes) {
    AliasScope scope{"Friend"};
    Value friendA = Value::object({{"__class", "Friend"}, {"id", 7}, {"name", "Ann"}});
    Value doc = Value::object({
        {"friends", Value::array({friendA, friendA.clone(), friendA})},
        {"when", Value::date(1.5e12)},
        {"blob", Value::bytes({1, 2, 3, 4})},
        {"big", 1e9},
        {"neg", -5},
        {"list", Value::array({"a", "b", "a", Value::object({{"a", "b"}})})},
    });
    const Bytes good = encode(doc);
    ASSERT_TRUE(decode(good).isObject());

    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(Amf3Reader::decode(prefix, &error)) << n;
        EXPECT_FALSE(error.empty());
    }

    std::mt19937 gen(20260101);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        Bytes mutated = good;
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i) mutated[gen() % mutated.size()] = static_cast<std::uint8_t>(byte(gen));
        std::string error;
        auto v = Amf3Reader::decode(mutated, &error);
        EXPECT_TRUE(v || !error.empty());
    }
    for (int round = 0; round < 20000; ++round) {
        Bytes random(1 + gen() % 64);
        for (auto& b : random) b = static_cast<std::uint8_t>(byte(gen) % 0x14);
        std::string error;
        auto v = Amf3Reader::decode(random, &error);
        EXPECT_TRUE(v || !error.empty());
    }
}

TEST(Amf3Reading, ReadsValuesInSequence) {
    Bytes two = cat({encode("a"), encode(Value::array({"a"}))});
    Amf3Reader reader(two);
    EXPECT_EQ(reader.read()->asString(), "a");
    // Each value has its own tables: the second "a" is written inline again.
    EXPECT_EQ(reader.read()->toJSON(), R"(["a"])");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.read());
}

TEST(Amf3Reading, ReferencesOfManyContainersInValuesReadInSequence) {
    // Over a thousand containers before the references, some to the first ones, some to the last,
    // in two values read one after the other by one reader, each with tables of its own.
    const auto make = [](int n) {
        Value doc = Value::array({});
        for (int i = 0; i < n; ++i) doc.push(i % 2 ? Value::object({{"i", i}}) : Value::array({i}));
        for (int i : {0, 1, 255, 256, 257, n / 2, n - 1}) doc.push(doc[i]);
        return doc;
    };
    const Value first = make(1100), second = make(700);
    const Bytes bytes = cat({encode(first), encode(second)});
    Amf3Reader reader(bytes);
    for (const Value* sent : {&first, &second}) {
        const auto back = reader.read();
        ASSERT_TRUE(back) << reader.error();
        EXPECT_TRUE(back->deepEquals(*sent));
        const std::size_t n = sent->size() - 7;
        std::size_t k = n;
        for (std::size_t i : {std::size_t(0), std::size_t(1), std::size_t(255), std::size_t(256), std::size_t(257),
                              n / 2, n - 1})
            EXPECT_EQ((*back)[k++].identity(), (*back)[i].identity()) << i;
    }
    EXPECT_TRUE(reader.atEnd());
}

// A traits reference names the traits of the value being read: the same index is plain traits in
// one value and a class with sealed members in the next.
TEST(Amf3Reading, TraitsReferencesNameTheTraitsOfTheirOwnValue) {
    AliasScope scope{"Friend"};
    const auto friendOf = [](int i) {
        return Value::object({{"__class", "Friend"}, {"zeta", i}, {"alpha", "a"}});
    };
    const Value plain = Value::array({Value::object({{"zeta", 1}}), Value::object({{"zeta", 2}, {"b", true}})});
    const Value sealed = Value::array({friendOf(1), friendOf(2), friendOf(3)});
    for (const auto& order : {std::pair{&plain, &sealed}, std::pair{&sealed, &plain}}) {
        const Bytes bytes = cat({encode(*order.first), encode(*order.second)});
        Amf3Reader reader(bytes);
        for (const Value* sent : {order.first, order.second}) {
            const auto back = reader.read();
            ASSERT_TRUE(back) << reader.error();
            EXPECT_TRUE(back->deepEquals(*sent)) << back->toJSON();
        }
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(Amf3Writing, RefusesWhatItCannotWrite) {
    std::string error;
    EXPECT_FALSE(Amf3Writer::encode(Value::object({{"", 1}}), &error));
    EXPECT_EQ(error, "amf.emptyKey");

    Value deep = Value::array({});
    Value cur = deep;
    for (int i = 0; i < 1000; ++i) {
        Value next = Value::array({});
        cur.push(next);
        cur = next;
    }
    EXPECT_FALSE(Amf3Writer::encode(deep, &error));
    EXPECT_EQ(error, "amf.tooDeep");

    EXPECT_FALSE(Amf3Writer::encode(Value::array({std::make_shared<rt::Error>("x")}), &error));
    EXPECT_EQ(error, "amf.unwritableInstance");

    Amf3Writer w;
    ASSERT_TRUE(w.write(1));
    EXPECT_FALSE(w.write(Value::object({{"", 1}})));
    EXPECT_EQ(w.bytes(), (Bytes{0x04, 0x01}));
}

TEST(Amf3Reading, RepeatedKeysKeepTheirFirstPlaceAndTakeTheLastValue) {
    // Lists of one to four random objects of 0 to 20 members over a few keys (short and long, some
    // equal in their first 15 bytes), sharing one traits: optional sealed members, then dynamic
    // ones. A repeated key comes as a text reference or as the same text again; a value is a
    // number or a one-item list, so that an object grows both before and after nodes made for its
    // members. Each object must be what setting its members in order makes, whatever its size and
    // the sizes of the objects before it.
    const std::vector<std::string> keys = {"a", "b", "gridX", "fifteen_chars_k", "fifteen_chars_k_and_more",
                                           "fifteen_chars_k_and_else", "k9"};
    std::mt19937 gen(45);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> table;  // the reader's string table, as the bytes build it
        Bytes bytes;
        auto put = [&](const std::string& s) {
            auto it = std::find(table.begin(), table.end(), s);
            if (s.empty()) {  // never in the table
                bytes.push_back(0x01);
                return;
            }
            if (it != table.end() && gen() % 2) {
                Bytes r = ref(static_cast<std::uint32_t>(it - table.begin()));
                bytes.insert(bytes.end(), r.begin(), r.end());
                return;
            }
            bytes.push_back(static_cast<std::uint8_t>(s.size() * 2 + 1));
            bytes.insert(bytes.end(), s.begin(), s.end());
            table.push_back(s);
        };
        auto putValue = [&](int v) {
            if (v % 3 == 0)
                bytes.insert(bytes.end(), {0x09, 0x03, 0x01, 0x04, static_cast<std::uint8_t>(v)});
            else
                bytes.insert(bytes.end(), {0x04, static_cast<std::uint8_t>(v)});
        };
        const std::size_t objects = 1 + gen() % 4;
        std::vector<std::string> sealed;
        if (round % 3 == 0)
            for (std::size_t i = gen() % 4; i > 0; --i) sealed.push_back(keys[gen() % keys.size()]);
        bytes = {0x09, static_cast<std::uint8_t>(objects * 2 + 1), 0x01};
        Value expected = Value::array();
        for (std::size_t o = 0; o < objects; ++o) {
            std::vector<std::pair<std::string, int>> members;
            for (const auto& k : sealed) members.emplace_back(k, static_cast<int>(members.size()));
            for (std::size_t i = gen() % 21; i > 0; --i)
                members.emplace_back(keys[gen() % keys.size()], static_cast<int>(members.size()));
            bytes.push_back(0x0A);
            if (o == 0) {
                bytes.push_back(static_cast<std::uint8_t>(sealed.size() << 4 | 0x0B));
                put("");  // no class name
                for (const auto& k : sealed) put(k);
            } else {
                bytes.push_back(0x01);  // the first object's traits
            }
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i >= sealed.size()) put(members[i].first);
                putValue(members[i].second);
            }
            bytes.push_back(0x01);

            Value object = Value::object();
            for (const auto& [k, v] : members) object.set(k, v % 3 == 0 ? Value::array({v}) : Value(v));
            expected.push(object);
        }
        Value got = decode(bytes);
        ASSERT_EQ(got.toJSON(), expected.toJSON()) << "round " << round;
        for (std::size_t o = 0; o < objects; ++o)
            for (const auto& k : keys) EXPECT_EQ(got[o].get(k).toJSON(), expected[o].get(k).toJSON()) << k;
    }
}

namespace {

// An input built piece by piece, with what reading it charges against the reader's bounds and at
// which byte: a node for each value, plus for a reference the nodes below the container it names;
// for each text met by reference, its size. The bounds are 65536 + 16 nodes and 16 MiB + 32 text
// bytes per byte of input.
struct Charged {
    struct Charge {
        std::size_t byte;  // the reading position when it is made
        std::uint64_t nodes;
        std::uint64_t text;
    };
    Bytes bytes;
    std::vector<Charge> charges;

    void put(std::initializer_list<std::uint8_t> b) { bytes.insert(bytes.end(), b); }
    void u29(std::uint32_t v) {
        const Bytes r = ref(v);  // the u29 of v << 1
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    void value(std::uint8_t marker) {
        bytes.push_back(marker);
        charges.push_back({bytes.size(), 1, 0});
    }
    void reference(std::uint32_t index, std::uint64_t nodesBelow) {
        u29(index);
        charges.push_back({bytes.size(), nodesBelow, 0});
    }
    void newText(const std::string& s) {
        const std::uint32_t h = static_cast<std::uint32_t>(s.size()) * 2 + 1;
        if (h >= 0x4000) bytes.push_back(static_cast<std::uint8_t>(0x80 | (h >> 14)));
        if (h >= 0x80) bytes.push_back(static_cast<std::uint8_t>(0x80 | ((h >> 7) & 0x7F)));
        bytes.push_back(static_cast<std::uint8_t>(h & 0x7F));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void textReference(std::uint32_t index, std::size_t size) {
        u29(index);
        charges.push_back({bytes.size(), 0, size});
    }
    // The head of an array of n items without named members.
    void array(std::uint32_t n) {
        value(0x09);
        u29(n);
        bytes.back() |= 1;  // not a reference
        bytes.push_back(0x01);
    }
    // The head of an object: its traits (anonymous and dynamic) for the first, then by reference.
    void object(bool first) {
        value(0x0A);
        if (first)
            put({0x0B, 0x01});
        else
            put({0x01});
    }
    // The first charge past the bounds, if any.
    const Charge* crossing() const {
        std::uint64_t nodes = 65536 + 16 * std::uint64_t(bytes.size());
        std::uint64_t text = 16 * 1024 * 1024 + 32 * std::uint64_t(bytes.size());
        for (const Charge& c : charges) {
            if (c.nodes > nodes || c.text > text) return &c;
            nodes -= c.nodes;
            text -= c.text;
        }
        return nullptr;
    }
};

}  // namespace

// Each node and text charge is made at its byte whatever path reads the value: items of arrays,
// members of objects in arrays or in objects, references to arrays and to objects, keys and texts.
TEST(Amf3Reading, BoundsAreCrossedAtTheirByte) {
    constexpr std::uint32_t kItems = 3000;  // of the list each input is (fewer are read)
    std::uint64_t nulls = 1000;             // of the array the references name
    // [nulls, each of them] or [{a: nulls}, each of them]: table entries 0 and 1 (and 2).
    const auto listOfShared = [&](Charged& in, bool inObject) {
        in.array(kItems);
        if (inObject) {
            in.object(true);
            in.newText("a");
        }
        in.array(static_cast<std::uint32_t>(nulls));
        for (std::uint64_t i = 0; i < nulls; ++i) in.value(0x01);
        if (inObject) in.put({0x01});
    };
    const auto objectsNamingTheArray = [&](Charged& in) {
        listOfShared(in, false);
        for (std::uint32_t i = 1; i < kItems; ++i) {
            in.object(i == 1);
            if (i == 1)
                in.newText("r");
            else
                in.textReference(0, 1);  // the key of the first
            in.value(0x09);
            in.reference(1, nulls);
            in.put({0x01});
        }
    };
    struct Case {
        const char* name;
        std::function<void(Charged&)> build;
    };
    const Case cases[] = {
        {"arrays named by members of objects that are items", objectsNamingTheArray},
        {"the same, the bound crossed by a value's own node",
         [&](Charged& in) {
             // An array of the size that leaves no node for the marker of an object or its member.
             for (nulls = 200;; ++nulls) {
                 in = {};
                 objectsNamingTheArray(in);
                 if (const Charged::Charge* crossing = in.crossing(); crossing && crossing->nodes == 1) break;
             }
         }},
        {"objects named by items",
         [&](Charged& in) {
             listOfShared(in, true);
             for (std::uint32_t i = 1; i < kItems; ++i) {
                 in.value(0x0A);
                 in.reference(1, nulls + 1);
             }
         }},
        {"arrays named by members of objects in objects",
         [&](Charged& in) {
             listOfShared(in, false);
             for (std::uint32_t i = 1; i < kItems; ++i) {
                 in.object(i == 1);
                 if (i == 1)
                     in.newText("o");
                 else
                     in.textReference(0, 1);
                 in.object(false);
                 in.textReference(0, 1);  // the same traits and key
                 in.value(0x09);
                 in.reference(1, nulls);
                 in.put({0x01, 0x01});
             }
         }},
        {"long keys met again",
         [&](Charged& in) {
             const std::string key(40000, 'k');
             in.array(kItems);
             for (std::uint32_t i = 0; i < kItems; ++i) {
                 in.object(i == 0);
                 if (i == 0)
                     in.newText(key);
                 else
                     in.textReference(0, key.size());
                 in.value(0x03);
                 in.put({0x01});
             }
         }},
        {"long texts met again as members",
         [&](Charged& in) {
             const std::string text(40000, 't');
             in.array(kItems);
             for (std::uint32_t i = 0; i < kItems; ++i) {
                 in.object(i == 0);
                 if (i == 0) {
                     in.newText("t");
                     in.value(0x06);
                     in.newText(text);
                 } else {
                     in.textReference(0, 1);
                     in.value(0x06);
                     in.textReference(1, text.size());
                 }
                 in.put({0x01});
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Charged in;
        nulls = 1000;
        c.build(in);
        const Charged::Charge* crossing = in.crossing();
        ASSERT_TRUE(crossing);
        EXPECT_EQ(decodeError(in.bytes), "amf.tooLarge at byte " + std::to_string(crossing->byte));
    }
}

// Truncated anywhere past its first item, a list of small objects fails at its end: no byte is
// read before it is known to be there.
TEST(Amf3Reading, ListsOfObjectsCutShortFailAtTheirEnd) {
    Value list = Value::array({});
    for (int i = 0; i < 10; ++i)
        list.push(Value::object({{"t", i}, {"ice", i % 2 == 0}, {"n", nullptr}, {"o", Value::object({{"t", -i}})}}));
    const Bytes bytes = encode(list);
    // The first item brings the traits and the keys; the others refer to them.
    const std::size_t second = encode(Value::array({list[0]})).size();
    for (std::size_t n = second; n < bytes.size(); ++n) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(decodeError(cut), "amf.truncated at byte " + std::to_string(n));
    }
}

// Nesting fails at the marker of the container one past the bound, in arrays and in objects.
TEST(Amf3Reading, NestingFailsAtTheMarkerPastTheBound) {
    for (bool objectsFirst : {false, true}) {
        SCOPED_TRACE(objectsFirst);
        Bytes bytes;
        std::size_t past = 0;
        bool traitsMet = false;
        for (int level = 0; level < 600; ++level) {
            if ((level % 2 == 0) != objectsFirst) {
                bytes.insert(bytes.end(), {0x09, 0x03, 0x01});
                if (level == 512) past = bytes.size() - 2;
            } else {
                bytes.push_back(0x0A);
                if (level == 512) past = bytes.size();
                if (traitsMet)
                    bytes.insert(bytes.end(), {0x01, 0x00});
                else
                    bytes.insert(bytes.end(), {0x0B, 0x01, 0x03, 'a'});
                traitsMet = true;
            }
        }
        EXPECT_EQ(decodeError(bytes), "amf.tooDeep at byte " + std::to_string(past));
    }
}
