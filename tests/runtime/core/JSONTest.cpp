/*
 * Checks how JSON texts are read into values and written from them. Reading is mostly judged
 * against nlohmann::ordered_json, with sameTree walking its tree and ours side by side.
 * rt::scanJSON may give up on a text, but what it accepts must match rt::parseJSONByParser, and
 * Value::parseJSON must agree with that parser on the result and on the error message. Random
 * texts come from fixed seeds. Writing is judged against exact texts, and then on shared and
 * cyclic containers.
 */
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/JSON.h"

using rt::Value;

namespace {

// A text that parses after all fails the expectation but still returns, so the caller's comparison
// runs as well.
std::string errorOf(std::string_view text) {
    std::string error;
    EXPECT_FALSE(Value::parseJSON(text, &error)) << text;
    return error;
}

// A chain of `depth` nested arrays, the innermost holding `leaf`; the arrays from the outside in.
std::vector<Value> chain(int depth) {
    // chain(3) gives three arrays, the first holding the second and the second the third, which is
    // empty. Each is linked to its parent before it has items, so the callers rely on a pushed
    // array being shared and not copied.
    std::vector<Value> arrays{Value::array()};
    for (int i = 1; i < depth; ++i) {
        arrays.push_back(Value::array());
        arrays[static_cast<std::size_t>(i - 1)].push(arrays.back());
    }
    return arrays;
}

// Whether v is the tree that the parser's own ordered reading of the same text gives: members in
// the order of their first place, each with its last value.
bool sameTree(const Value& v, const nlohmann::ordered_json& j) {
    // Numbers to the sign of a zero.
    auto sameNumber = [&](double d) { return v.isNumber() && v.asNumber() == d && std::signbit(v.asNumber()) == std::signbit(d); };
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::null: return v.isNull();
        case nlohmann::ordered_json::value_t::boolean: return v.isBool() && v.asBool() == j.get<bool>();
        // Values hold doubles, so 64-bit integers are compared after rounding. The parser takes
        // "-0" as an integer, which has no sign for zero, so it must come out as positive zero,
        // while "-0.0" keeps its sign.
        case nlohmann::ordered_json::value_t::number_integer: return sameNumber(static_cast<double>(j.get<std::int64_t>()));
        case nlohmann::ordered_json::value_t::number_unsigned: return sameNumber(static_cast<double>(j.get<std::uint64_t>()));
        case nlohmann::ordered_json::value_t::number_float: return sameNumber(j.get<double>());
        case nlohmann::ordered_json::value_t::string: return v.isString() && v.asString() == j.get<std::string>();
        case nlohmann::ordered_json::value_t::array: {
            if (!v.isArray() || v.size() != j.size()) return false;
            for (std::size_t i = 0; i < j.size(); ++i)
                if (!sameTree(v[i], j[i])) return false;
            return true;
        }
        case nlohmann::ordered_json::value_t::object: {
            // The equal sizes are also what keeps `member` from running past the end in the loop
            // below.
            if (!v.isObject() || v.size() != j.size()) return false;
            auto member = v.asObject().begin();
            for (const auto& [key, value] : j.items()) {
                if (member->first != key || !sameTree(member->second, value)) return false;
                ++member;
            }
            return true;
        }
        default: return false;
    }
}

// A JSON text of records alike in their keys, as files and replies hold them: objects made from
// a few key lists, some cut short, grown, reordered, with a key repeated or changed, nested in each other.
std::string recordsText(std::mt19937& random, int depth) {
    // Some lists begin alike and then part, as "t", "ice" and "t", "kind", "ice" do, so the first
    // key does not settle which keys follow. One list has an empty key and one a long key.
    static const std::vector<std::vector<std::string>> shapes = {
        {"t", "ice"}, {"id", "name", "moves", "cells"}, {"gridX", "gridY"}, {"a", "b", "c"},
        {"a very long key, longer than fits in place", "b"}, {"", "t"}, {"t", "kind", "ice"}};
    // Gives 0 to n - 1. The standard fixes the output of mt19937 but not that of the
    // distributions, so the plain remainder gives the same texts with every library.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto leaf = [&]() -> std::string {
        switch (pick(6)) {
            case 0: return std::to_string(pick(1000));
            case 1: return std::to_string(pick(1000) - 500) + ".25";
            case 2: return pick(2) ? "true" : "false";
            case 3: return "null";
            case 4: return "\"text " + std::to_string(pick(50)) + "\"";
            default: return "-0";
        }
    };
    // One value in four is a nested record or list until depth runs out, which ends the recursion.
    auto value = [&]() { return depth > 0 && pick(4) == 0 ? recordsText(random, depth - 1) : leaf(); };
    if (pick(3) == 0) {
        std::string text = "[";
        for (int i = 0, n = pick(6); i < n; ++i) text += (i ? "," : "") + value();
        return text + "]";
    }
    std::vector<std::string> keys = shapes[static_cast<std::size_t>(pick(static_cast<int>(shapes.size())))];
    switch (pick(7)) {
        // Keeps from none to all of the keys, so empty objects and unchanged ones both come up.
        case 0: keys.resize(static_cast<std::size_t>(pick(static_cast<int>(keys.size()) + 1))); break;
        case 1: keys.push_back("extra" + std::to_string(pick(3))); break;
        // The same keys in another order, which sameTree tells apart.
        case 2: std::swap(keys.front(), keys.back()); break;
        // A repeated key: the member must stay at its first place and take the last value.
        case 3: keys.push_back(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))]); break;
        case 4: {
            // A key of the same length that differs in its first or its last byte.
            std::string& key = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
            // Flipping the lowest bit makes "ice" into "hce" or "icd". It can also make a repeat,
            // as "b" becomes "c" in the list that has both. An empty key has no byte to change.
            if (!key.empty()) (pick(2) ? key.front() : key.back()) ^= 1;
            break;
        }
        default: break;
    }
    std::string text = "{";
    // Keys go in without escaping, so a key added to the lists must not hold a quote, a backslash
    // or a control character, nor get one from the flipped bit.
    for (std::size_t i = 0; i < keys.size(); ++i) text += (i ? ",\"" : "\"") + keys[i] + "\":" + value();
    return text + "}";
}

}  // namespace

TEST(JSONReading, TreesOfManyShapesHoldWhatTheTextSays) {
    std::mt19937 random(45);
    for (int round = 0; round < 300; ++round) {
        // Lists of records, so that objects follow others of the same first key.
        std::string text = "[";
        for (int i = 0; i < 40; ++i) text += (i ? "," : "") + recordsText(random, 3);
        text += "]";
        auto v = Value::parseJSON(text);
        ASSERT_TRUE(v) << text;
        // The ordered form is needed because a plain nlohmann::json sorts its members by key and
        // would lose the order of the text.
        ASSERT_TRUE(sameTree(*v, nlohmann::ordered_json::parse(text))) << text;
    }
}

TEST(JSONReading, TheScannerTakesOnlyWhatTheParserTakesAndBuildsTheSameTree) {
    // Brackets nested exactly to the limit of 512 levels, and one level past it. The objects below
    // go to the limit as well.
    const std::string deep = std::string(512, '[') + std::string(512, ']');
    const std::string deeper = std::string(513, '[') + std::string(513, ']');
    std::string deepObjects;
    for (int i = 0; i < 512; ++i) deepObjects += "{\"k\":";
    deepObjects += "0" + std::string(512, '}');
    struct Case {
        std::string text;
        // Whether the scanner must read it itself; where not, it may give up on it.
        bool scanned;
    } cases[] = {
        // Numbers at the edges of exact and of range, and of the grammar.
        {"9007199254740993", true},
        {"-9007199254740993", true},
        {"123456789012345678", true},
        {"999999999999999999", true},
        {"1234567890123456789", true},
        {"-9223372036854775809", true},
        {"18446744073709551616", true},
        {"123456789012345678901234567890", true},
        {"-0", true},
        {"-0.0", true},
        {"-0e0", true},
        {"[0,-0,0.0,1E+2,1.5e-7,2.5]", true},
        {"4.9e-324", true},
        {"1.7976931348623157e308", true},
        {"0.1e-400", false},
        {"-1e-400", false},
        {"1e400", false},
        {"-1e400", false},
        {"1.7976931348623159e308", false},
        {"01", false},
        {"-01", false},
        {"1.", false},
        {".5", false},
        {"1e", false},
        {"1e+", false},
        {"+1", false},
        {"-", false},
        {"0x10", false},
        // Escapes, surrogates, controls and UTF-8 as the parser takes them.
        {R"("a\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\")", true},
        {R"(["x\ny", "z", "\u0000"])", true},
        {"\"tail \xc3\xa9 and \\\\ \xe2\x82\xac\xf0\x9f\x98\x80\"", true},
        {"\"\x7f\"", true},
        {R"("\ud83d")", false},
        {R"("\ude00")", false},
        {R"("\ud83d\u0041")", false},
        {R"("\ud83dx")", false},
        {R"("\u00g0")", false},
        {R"("\x")", false},
        {"\"\x01\"", false},
        {"\"a\tb\"", false},
        {"\"\xc0\x80\"", false},
        {"\"\xe0\x9f\xbf\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"\"\xf4\x90\x80\x80\"", false},
        {"\"\xf5\x80\x80\x80\"", false},
        {"\"\x80\"", false},
        {"\"\xc3\"", false},
        {"\"\xe2\x82\"", false},
        {"\"\xc3\xa9", false},
        {"\"abc", false},
        // Structure: members, repeated keys, white space, trailing text, nesting at and past the limit.
        {"  [ 1 , { \"a\" : [ ] , \"b\":{} } ]\r\n\t", true},
        {R"({"a":1,"b":2,"a":{"c":3},"b":[4]})", true},
        {"[true,false,null]", true},
        {"\"\"", true},
        {deep, true},
        {deepObjects, true},
        {deeper, false},
        {"", false},
        {"  ", false},
        {"[1,]", false},
        {"[,1]", false},
        {"{,}", false},
        {R"({"a"})", false},
        {R"({"a":})", false},
        {R"({"a":1,})", false},
        {R"({"a" 1})", false},
        {"{1:2}", false},
        {"[1 2]", false},
        {"[1}", false},
        {"[1]x", false},
        {"[1] [2]", false},
        {std::string("[1]\0", 4), false},
        {"tru", false},
        {"truex", false},
        {"nul", false},
        {"[1\f]", false},
        {"\xef\xbb\xbf[1]", false},
        {"/*c*/[1]", false},
    };
    for (const auto& c : cases) {
        std::string error;
        // The parser's result and message are the measure for the other two readers.
        auto byParser = rt::parseJSONByParser(c.text, &error);
        auto scanned = rt::scanJSON(c.text);
        if (c.scanned) {
            EXPECT_TRUE(scanned) << c.text;
        }
        // Holds for each text the scanner accepts, also where the table lets it give up. The
        // assertion comes first because ordered_json::parse throws on a text that is not valid.
        if (scanned) {
            ASSERT_TRUE(byParser) << c.text;
            const auto ordered = nlohmann::ordered_json::parse(c.text);
            EXPECT_TRUE(sameTree(*scanned, ordered)) << c.text;
            EXPECT_TRUE(sameTree(*byParser, ordered)) << c.text;
        }
        // What the scanner gives up on, parseJSON reads through the parser.
        std::string parsedError;
        auto parsed = Value::parseJSON(c.text, &parsedError);
        // The caller must not be able to tell which reader did the work: the same texts are
        // accepted, and the messages are equal, also when there is no error.
        EXPECT_EQ(parsed.has_value(), byParser.has_value()) << c.text;
        EXPECT_EQ(parsedError, error) << c.text;
        if (parsed && byParser) {
            EXPECT_EQ(parsed->toJSON(), byParser->toJSON()) << c.text;
        }
    }
}

TEST(JSONReading, TheScannerRoundsNumbersOfEveryShapeAsTheParserDoes) {
    // Integers of 1 to 25 digits, about the end of exactness, with fractions and exponents in range.
    std::mt19937_64 random(45);
    // The first digit is 1 to 9, since JSON allows no leading zero in a longer number.
    auto digits = [&](int n) {
        std::string d(1, static_cast<char>('1' + random() % 9));
        while (static_cast<int>(d.size()) < n) d += static_cast<char>('0' + random() % 10);
        return d;
    };
    std::string text = "[";
    for (int i = 0; i < 20000; ++i) {
        std::string n = (random() % 2 ? "-" : "") + digits(1 + static_cast<int>(random() % 25));
        if (random() % 2) n += "." + digits(1 + static_cast<int>(random() % 20));
        // Exponents run from -300 to 279. With at most 25 digits before the point, the largest
        // numbers stay below 1e304 and the smallest are not under 1e-300, so none overflows or
        // falls to zero.
        if (random() % 2) n += "e" + std::to_string(static_cast<int>(random() % 580) - 300);
        text += (i ? "," : "") + n;
    }
    text += "]";
    // All the numbers stand in one text, so giving up on a single one fails the test.
    auto scanned = rt::scanJSON(text);
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(sameTree(*scanned, nlohmann::ordered_json::parse(text)));
}

TEST(JSONReading, ErrorsSayWhatWentWrongAndWhere) {
    // The messages are in the parser library's own wording and compared whole, so a library
    // version that words them differently will fail here.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"[1,]", "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing value - "
                 "unexpected ']'; expected '[', '{', or a literal"},
        {"{\"a\":1}\n{", "[json.exception.parse_error.101] parse error at line 2, column 1: syntax error while parsing "
                         "value - unexpected '{'; expected end of input"},
        {"\"a\xc3\"", "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing "
                      "value - invalid string: ill-formed UTF-8 byte; last read: '\"a\xc3\"'"},
        {"[\"\x01\"]", "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error while parsing "
                       "value - invalid string: control character U+0001 (SOH) must be escaped to \\u0001; last read: "
                       "'\"<U+0001>'"},
        {"[1e400]", "[json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"", "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - "
             "unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(JSONReading, NestingIsLimitedTo512Levels) {
    // Arrays and objects count towards the same limit, so both are tried.
    for (const char* open : {"[", "{\"k\":"}) {
        std::string text;
        for (int i = 0; i < 512; ++i) text += open;
        std::string closed = text + "0";
        // Each level needs one closing character, whichever way it was opened.
        for (int i = 0; i < 512; ++i) closed += open[0] == '[' ? ']' : '}';
        EXPECT_TRUE(Value::parseJSON(closed)) << open;
        // The text opens a 513th level and closes none. The depth must therefore be reported on
        // the way in, before the missing end is noticed.
        EXPECT_EQ(errorOf(text + open + "0"), "JSON nested too deeply") << open;
    }
}

TEST(JSONReading, NumbersKeepTheirValues) {
    // The integers lie at and just past the ends of the 64-bit types and of exact doubles.
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
    // 9007199254740992. A number too small for a double, such as 1e-400, is read as zero and is no
    // error.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"18446744073709551615", 18446744073709551615.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775808", -9223372036854775808.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"9007199254740993", 9007199254740992.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"0.1e-3", 0.0001},
        {"1E2", 100},
        {"2.5", 2.5},
        {"1e-400", 0},
        {"-0.0", -0.0},
    };
    for (const auto& c : cases) {
        auto v = Value::parseJSON(c.text);
        ASSERT_TRUE(v && v->isNumber()) << c.text;
        EXPECT_EQ(v->asNumber(), c.value) << c.text;
        // Zero and negative zero compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(v->asNumber()), std::signbit(c.value)) << c.text;
    }
}

TEST(JSONReading, TextsAndKeysOfEveryLengthComeThroughWhole) {
    const std::string longKey(40, 'k');
    const std::string longText = "a much longer text than fits in place, with \"quotes\" \\ and \xc3\xa9\xe2\x82\xac";
    // The text holds é and € as they stand in the source, while the expected text spells out their
    // bytes, so this source must stay in UTF-8.
    auto v = Value::parseJSON(R"({")" + longKey + R"(":["a much longer text than fits in place, with \"quotes\" \\ and é€",)" +
                              R"("x","",")" + std::string(300, 'y') + R"(","\u0000\ud83d\ude00"],"s":"z"})");
    ASSERT_TRUE(v);
    const Value& items = (*v)[longKey];
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].asString(), longText);
    EXPECT_EQ(items[1].asString(), "x");
    EXPECT_EQ(items[2].asString(), "");
    EXPECT_EQ(items[3].asString(), std::string(300, 'y'));
    // The length is given because the text begins with a zero byte, which would end it otherwise:
    // one byte, and then four for the surrogate pair.
    EXPECT_EQ(items[4].asString(), std::string("\0\xf0\x9f\x98\x80", 5));
    EXPECT_EQ((*v)["s"].asString(), "z");
}

TEST(JSONReading, RepeatedKeysOfLargeObjectsKeepTheFirstPlaceAndTheLastValue) {
    std::string text = "{";
    for (int i = 0; i < 20; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // k3 is 3 at first, then an object, then [true]; k15 is replaced once; k20 is new. That makes
    // 21 members, with k3 and k15 still at their first places.
    text += R"("k3":{"a":[1]},"k15":"late","k3":[true],"k20":20})";
    auto v = Value::parseJSON(text);
    ASSERT_TRUE(v);
    const rt::Object& o = v->asObject();
    ASSERT_EQ(o.size(), 21u);
    std::vector<std::string> keys = o.keys();
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(keys[static_cast<std::size_t>(i)], "k" + std::to_string(i));
    EXPECT_EQ((*v)["k3"].toJSON(), "[true]");
    EXPECT_EQ((*v)["k15"].asString(), "late");
    EXPECT_EQ((*v)["k19"].asNumber(), 19);
}

TEST(JSONReading, AFailedParseLeavesNothingForTheNext) {
    std::string big = "[";
    // Ends after a comma with the list still open, so the parse fails only when 40000 objects have
    // been built.
    for (int i = 0; i < 40000; ++i) big += "{\"n\":" + std::to_string(i) + "},";
    // Each text breaks off with containers still open. A good array and a good object are read
    // after each, and must hold nothing left over from the failed one.
    for (const std::string& bad : {std::string(R"([[1,2],{"a":[3,{"b":)"), big, std::string(R"({"k":[{"x":1})")}) {
        EXPECT_FALSE(Value::parseJSON(bad));
        auto v = Value::parseJSON(R"([4,{"c":[5]}])");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->toJSON(), R"([4,{"c":[5]}])");
        auto o = Value::parseJSON(R"({"d":6})");
        ASSERT_TRUE(o);
        EXPECT_EQ(o->toJSON(), R"({"d":6})");
    }
}

TEST(JSONWriting, TextsEscapeQuotesBackslashesAndControlsOnly) {
    struct Case {
        // A std::string and not a char pointer, because one of the texts holds a zero byte.
        std::string text;
        const char* json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"\"", R"("\"")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f \xc3\xa9 \xff", "\"\x7f \xc3\xa9 \xff\""},
        {"\nstart", R"("\nstart")"},
        {"end\x1f", R"("end\u001f")"},
        {"", R"("")"},
    };
    // Bytes from 0x7F up go out as they are, even a lone 0xFF: the writer does not check that a
    // text is UTF-8.
    for (const auto& c : cases) EXPECT_EQ(Value(c.text).toJSON(), c.json) << c.json;
    // Keys are escaped in the same way as texts.
    EXPECT_EQ(Value::object({{"k\"\n", 1}}).toJSON(), R"({"k\"\n":1})");
}

TEST(JSONWriting, EveryKindHasItsText) {
    // Functions and undefined become null in an array but are left out of an object, where a real
    // null stays. NaN and the infinities are written as null, and dates as their milliseconds.
    // Numbers get the shortest digits that read back the same, filled up with zeros, so
    // 1152921504606846976 ends in 847000. Exponents start at 1e21 and at 1e-7.
    struct Case {
        Value value;
        const char* json;
    } cases[] = {
        {Value::date(1.5e12), "1500000000000"},
        {Value::bytes({'a', '"'}), R"("a\"")"},
        {Value(std::make_shared<rt::Error>("boom")), R"("Error: boom")"},
        {Value::array({Value(rt::Function()), std::nan(""), -INFINITY, Value()}), "[null,null,null,null]"},
        {Value::object({{"f", Value(rt::Function())}, {"u", Value()}, {"n", nullptr}}), R"({"n":null})"},
        {Value::array({9007199254740991.0, -9007199254740991.0, 9007199254740992.0, 1152921504606846976.0}),
         "[9007199254740991,-9007199254740991,9007199254740992,1152921504606847000]"},
        {Value::array({123456789.5, -4.35, 1e21, 1e20, -1e-7, 0.000001}),
         "[123456789.5,-4.35,1e+21,100000000000000000000,-1e-7,0.000001]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toJSON(), c.json) << c.json;
    // appendJSON must add to what the string already holds.
    std::string out = "prefix:";
    rt::appendJSON(out, Value::array({1, "a"}));
    EXPECT_EQ(out, R"(prefix:[1,"a"])");
}

TEST(JSONWriting, SharedContainersAreWrittenAtEachPlaceAndCyclesAtAnyDepthThrow) {
    Value leaf = Value::object({{"v", 1}});
    // The leaf ends up in all 100 arrays without being a cycle, so it must be written 100 times
    // and not be refused as met before.
    std::vector<Value> arrays = chain(100);
    for (Value& a : arrays) a.push(leaf);
    std::string text = arrays[0].toJSON();
    std::size_t count = 0;
    for (std::size_t at = text.find(R"({"v":1})"); at != std::string::npos; at = text.find(R"({"v":1})", at + 1)) ++count;
    EXPECT_EQ(count, 100u);

    for (std::size_t back : {0u, 5u, 31u, 32u, 33u, 60u, 99u}) {
        // The innermost array is given the one at `back`, which makes a loop of 100 - back arrays:
        // all 100 of them for 0, and for 99 a single array that holds itself. The writing starts
        // from the outermost array each time, so the loop may begin far down.
        std::vector<Value> loop = chain(100);
        loop.back().push(loop[back]);
        EXPECT_THROW(loop[0].toJSON(), std::runtime_error) << back;
        for (Value& a : loop) a.asArray().clear();  // break the cycle so the test does not leak
    }
}
