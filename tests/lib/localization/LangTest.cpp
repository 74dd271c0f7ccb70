/*
 * Checks the text table: lookup by key, filling of placeholders, number and time formats, and the
 * clean-up of texts when they are loaded. A lookup finds the text, fills it through filters named
 * after a colon, and follows Lang placeholders into further texts, within bounds on loops, depth
 * and size. Missing keys give "!{key}" instead of an error. Separators and unit letters come from
 * the table itself, with defaults for a table without them. Some tests also count trace lines, so
 * the log is reset around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "lib/localization/Lang.h"
#include "lib/log/Log.h"

namespace {

using lib::Lang;
using rt::Value;

// The two UTF-8 bytes of U+00A0, the no-break space.
const std::string NBSP = "\xC2\xA0";

// Throws when the file is missing or no JSON, so a wrong path fails the test instead of passing
// for an empty table.
Value readJSON(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = Value::parseJSON(text.str());
    if (!parsed) throw std::runtime_error("cannot read " + path);
    return *parsed;
}

// Moves on by one character after a match, so overlapping matches count too. The needle must not
// be empty.
std::size_t occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

class LangTest : public ::testing::Test {
protected:
    // Reset before and after, because the traces outlive a test and some tests expect an exact
    // number of lines.
    LangTest() { lib::Log::resetForTests(); }
    ~LangTest() override { lib::Log::resetForTests(); }
};

// Without params, undefined or null, "Hello {name}" stays as it is, while an empty object fills
// the gap with nothing and gives "Hello ". A Lang placeholder in the text switches filling on even
// without params, and then the plain placeholders beside it become empty as well.
TEST_F(LangTest, LookupFillsOnlyWithParamsOrALangPlaceholder) {
    Lang lang("en", Value::object({{"hello", "Hello {name}"},
                                   {"who", "{name} and {other:Lang}"},
                                   {"other", "the {thing} rest"},
                                   {"odd", "{a b:Lang} {x}"},
                                   {"empty", ""}}));
    struct Case {
        const char* key;
        Value params;
        std::string expected;
    };
    const Case cases[] = {
        {"hello", Value(), "Hello {name}"},
        {"hello", Value::null(), "Hello {name}"},
        {"hello", Value::object(), "Hello "},
        {"hello", Value::object({{"name", "Ann"}}), "Hello Ann"},
        // a Lang placeholder fills the text even without params; the nested text is filled too
        {"who", Value(), " and the  rest"},
        {"who", Value::object({{"name", "Bo"}, {"thing", "best"}}), "Bo and the best rest"},
        // the ":Lang}" check is a plain search
        {"odd", Value(), "{a b:Lang} "},
        {"missing.key", Value(), "!{missing.key}"},
        {"missing.key", Value::object({{"name", "Ann"}}), "!{missing.key}"},
        {"empty", Value(), "!{empty}"},
    };
    for (const auto& c : cases) EXPECT_EQ(lang.t(c.key, c.params), c.expected) << c.key;
    // An empty text counts as present here, although t() shows it in the missing-key form.
    EXPECT_TRUE(lang.has("empty"));
    EXPECT_FALSE(lang.has("missing.key"));
}

TEST_F(LangTest, PlaceholderValuesAndFilters) {
    Lang lang("en", Value::object({{"nested", "<{v}>"}}));
    struct Case {
        std::string text;
        Value value;
        std::string expected;
    };
    // Filters turn undefined into an empty text, like a plain placeholder does. Time drops the
    // rest below a second (1500 ms is 0:00:01) and lets the hours run on (86400000 ms is
    // 24:00:00). Unknown filter names leave the plain value, and text that doesn't have the exact
    // placeholder form stays untouched.
    const Case cases[] = {
        {"{v}", Value(0), "0"},
        {"{v}", Value(false), "false"},
        {"{v}", Value(7.0), "7"},
        {"{v}", Value(0.1 + 0.2), "0.30000000000000004"},
        {"{v}", Value::null(), ""},
        {"{v}", Value(), ""},
        {"{v:Number}", Value(), ""},
        {"{v:Number}", Value(1234567), "1,234,567"},
        {"{v:Number}", Value("1500"), "1,500"},  // a numeric text is taken as its number
        {"{v:NumberShort}", Value(1500), "1.50k"},
        {"{v:Time}", Value(3600000), "1:00:00"},
        {"{v:Time}", Value(60000), "0:01:00"},
        {"{v:Time}", Value(1500), "0:00:01"},
        {"{v:Time}", Value(86400000), "24:00:00"},
        {"{v:number}", Value(1500), "1500"},  // filter names are case-sensitive
        {"{v:Unknown}", Value(1500), "1500"},
        {"{nested:Lang}", Value("x"), "<x>"},
        {"{nope:Lang}", Value("x"), "!{nope}"},
        {"{a.b}", Value("dotted"), "dotted"},
        {"{}{ v}{v-1}{v::Number}{v:}{:Number}", Value(1), "{}{ v}{v-1}{v::Number}{v:}{:Number}"},
        {"{{v}}", Value(1), "{1}"},
        {"{v}{v:Number}{v}", Value(1000), "10001,0001000"},
    };
    for (const auto& c : cases) {
        // Loads a fresh table for each case and keeps the "nested" entry, which the Lang case
        // refers to.
        lang.change("en", Value::object({{"nested", "<{v}>"}, {"k", c.text}}));
        // The value is given under "a.b" too, to show that a dot in a placeholder belongs to the
        // name and is no path into an object.
        Value params = Value::object({{"v", c.value}, {"a.b", c.value}});
        EXPECT_EQ(lang.t("k", params), c.expected) << c.text;
    }
}

// Number is replaced, Twice is added, and Time stays built in. The entry for Lang has no effect:
// "{other:Lang}" still gives the text "O" and not "custom".
TEST_F(LangTest, FilterSetMergesAndLangCannotBeReplaced) {
    Lang lang("en", Value::object({{"k", "{v:Number} {v:Twice} {v:Time} {other:Lang}"}, {"other", "O"}}));
    lang.filters({{"Number", [](double v) { return "#" + rt::numberToString(v); }},
                  {"Twice", [](double v) { return rt::numberToString(v * 2); }},
                  {"Lang", [](double) { return std::string("custom"); }}});
    EXPECT_EQ(lang.t("k", Value::object({{"v", 60000}})), "#60000 120000 0:01:00 O");
    // later merges keep earlier entries
    lang.filters({});
    EXPECT_EQ(lang.t("k", Value::object({{"v", 1}})), "#1 2 0:00:00 O");
}

// The exception doesn't leave t(). The text comes back with all its placeholders, including "{a}"
// before the failing one, so no half-filled text is shown.
TEST_F(LangTest, AFailingFilterLeavesTheWholeTextUnfilled) {
    Lang lang("en", Value::object({{"k", "{a} {v:Bad} {b:Lang}"}, {"b", "B"}}));
    lang.filters({{"Bad", [](double) -> std::string { throw std::runtime_error("bad"); }}});
    EXPECT_EQ(lang.t("k", Value::object({{"a", "A"}, {"v", 1}})), "{a} {v:Bad} {b:Lang}");
}

TEST_F(LangTest, NormalisationAtLoad) {
    struct Case {
        std::string in;
        std::string expected;
    };
    // One blank before any of ! : ? % ; becomes a no-break space, so the mark cannot slip to the
    // next line alone. CR LF is reduced to LF, while a lone CR stays. "a\r\n!" gives a single
    // no-break space, so the line end counts as one blank. A text that is a single blank changes
    // as well, one of two blanks doesn't.
    const Case cases[] = {
        {"Hi !", "Hi" + NBSP + "!"},
        {"a :b ?c %d ;e", "a" + NBSP + ":b" + NBSP + "?c" + NBSP + "%d" + NBSP + ";e"},
        {"a  !", "a " + NBSP + "!"},  // only the character before the mark
        {"a\t!", "a" + NBSP + "!"},
        {"a\n!", "a" + NBSP + "!"},
        {"a\r\n!", "a" + NBSP + "!"},
        {"a\xE2\x80\xAF!", "a" + NBSP + "!"},  // narrow no-break space
        {"a" + NBSP + "!", "a" + NBSP + "!"},
        {"one\r\ntwo", "one\ntwo"},
        {"one\rtwo", "one\rtwo"},
        {" ", NBSP},
        {"  ", "  "},
        {"!", "!"},
        {"a!", "a!"},
        {"\xC3\xA9 !", "\xC3\xA9" + NBSP + "!"},
    };
    for (const auto& c : cases) {
        // Held in a variable because Lang rewrites the texts inside the object it is given, and
        // the caller sees the change.
        Value data = Value::object({{"k", c.in}});
        Lang lang("fr", data);
        EXPECT_EQ(lang.t("k"), c.expected) << c.in;
        // normalised in place, and a second run changes nothing
        EXPECT_EQ(data.get("k").asString(), c.expected);
        lang.change("fr", data);
        EXPECT_EQ(lang.t("k"), c.expected) << c.in;
    }
}

// Numbers and booleans are used as texts. Null, arrays and objects count as missing keys.
TEST_F(LangTest, ValuesThatAreNoTexts) {
    Lang lang("en", Value::object({{"n", 12.5},
                                   {"b", true},
                                   {"z", Value::null()},
                                   {"l", Value::array({"x"})},
                                   {"o", Value::object({{"x", "y"}})}}));
    EXPECT_EQ(lang.t("n"), "12.5");
    EXPECT_EQ(lang.t("b"), "true");
    for (const char* key : {"z", "l", "o"}) {
        EXPECT_FALSE(lang.has(key)) << key;
        EXPECT_EQ(lang.t(key), std::string("!{") + key + "}");
    }
    // An array is no table, so its index "0" is not found as a key.
    Lang notAnObject("en", Value::array({"x"}));
    EXPECT_EQ(notAnObject.t("0"), "!{0}");
}

// A table without data must still answer: the missing-key form for t(), the given text for st(),
// the second key for or_(), and the default separators for numbers.
TEST_F(LangTest, TableWithoutData) {
    Lang lang("de");
    EXPECT_EQ(lang.language(), "de");
    EXPECT_FALSE(lang.has("a"));
    EXPECT_EQ(lang.t("a"), "!{a}");
    EXPECT_EQ(lang.t("a", Value::object()), "!{a}");
    EXPECT_EQ(lang.st("Support", "lib.general.support"), "Support");
    EXPECT_EQ(lang.or_("a", "b"), "!{b}");
    EXPECT_EQ(lang.number(1000000), "1,000,000");
}

TEST_F(LangTest, StAndOrFallBackOnlyForMissingKeys) {
    Lang lang("en", Value::object({{"a", "A {v}"}, {"b", "B {v}"}, {"empty", ""}}));
    Value params = Value::object({{"v", 1}});
    EXPECT_EQ(lang.st("fallback {v}", "a", params), "A 1");
    // The fallback text is returned as given, with "{v}" unfilled even though params are there.
    EXPECT_EQ(lang.st("fallback {v}", "x", params), "fallback {v}");
    // An empty text exists as a key, so neither st() nor or_() falls back; both show the
    // missing-key form.
    EXPECT_EQ(lang.st("fallback", "empty"), "!{empty}");
    EXPECT_EQ(lang.or_("a", "b", params), "A 1");
    EXPECT_EQ(lang.or_("x", "b", params), "B 1");
    EXPECT_EQ(lang.or_("x", "y"), "!{y}");
    EXPECT_EQ(lang.or_("empty", "b"), "!{empty}");
}

TEST_F(LangTest, ChangeReplacesCodeAndTextsButKeepsFilters) {
    Lang lang("en", Value::object({{"a", "A"}}));
    lang.filters({{"Up", [](double v) { return rt::numberToString(v + 1); }}});
    lang.change("fr", Value::object({{"b", "{v:Up}"}}));
    EXPECT_EQ(lang.language(), "fr");
    EXPECT_FALSE(lang.has("a"));
    // "Up" was registered before the change and still works on the new texts: 1 becomes 2.
    EXPECT_EQ(lang.t("b", Value::object({{"v", 1}})), "2");
}

// One value with its full form and its short form.
struct NumberCase {
    double value;
    std::string number;
    std::string numberShort;
};

TEST_F(LangTest, NumbersWithTheDefaultSeparators) {
    Lang lang("en");
    // The short form cuts and doesn't round: 9999 is 9.999 thousand and gives "9.99k". Two
    // decimals are shown unless both are zero after the cut, so 1005 gives "1k" and 1500 gives
    // "1.50k". Below a thousand there is no unit, and negative zero has no sign.
    const NumberCase cases[] = {
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {1000000, "1,000,000", "1M"},
        {9999, "9,999", "9.99k"},
        {-1999.5, "-1,999.5", "-1.99k"},
        {999, "999", "999"},
        {0.5, "0.5", "0.50"},
        {1500, "1,500", "1.50k"},
        {1005, "1,005", "1k"},
        {15000, "15,000", "15k"},
        {7200000, "7,200,000", "7.20M"},
        {12.5, "12.5", "12.50"},
        {-1500, "-1,500", "-1.50k"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lang.number(c.value), c.number) << c.value;
        EXPECT_EQ(lang.numberShort(c.value), c.numberShort) << c.value;
    }
}

// Here the point groups the digits and the comma marks decimals, and the Number, NumberShort and
// Time filters are checked through whole sentences too. The expected no-break spaces come from the
// clean-up at load: one before the colon, one before the exclamation mark.
TEST_F(LangTest, NumbersWithTheSeparatorsOfTheLanguageFile) {
    Lang lang("xx", readJSON(COBBLEWICK_SOURCE_DIR "/tests/lib/localization/data/xx.json"));
    EXPECT_EQ(lang.number(-1999.5), "-1.999,5");
    EXPECT_EQ(lang.numberShort(1500), "1,50k");
    EXPECT_EQ(lang.number(1000000), "1.000.000");
    EXPECT_EQ(lang.numberShort(7200000), "7,20M");
    EXPECT_EQ(lang.t("ui.score", Value::object({{"score", 12345.5}})), "Score" + NBSP + ": 12.345,5");
    EXPECT_EQ(lang.t("ui.title", Value::object({{"count", 2500}})), "2,50k pièces dans la boutique");
    EXPECT_EQ(lang.t("ui.remaining", Value::object({{"time", 90000}})), "Encore 0:01:30");
    EXPECT_EQ(lang.t("ui.hello", Value::object({{"name", "Ann"}})), "Bonjour Ann" + NBSP + "!");
    EXPECT_EQ(lang.t("ui.lines"), "un\ndeux");
    EXPECT_EQ(lang.st("Support", "lib.general.support"), "Aide");
}

TEST_F(LangTest, SeparatorSettings) {
    struct Case {
        Value data;
        std::string number;
        std::string numberShort;
    };
    // 1234567.5 is 1.2345675 million, cut to "1.23" plus the unit. The value lies above a million,
    // so it shows the "m" unit and not the "k" one.
    const Case cases[] = {
        // a one-blank separator is read as a no-break space
        {Value::object({{"lib.number.separator", " "}}), "1" + NBSP + "234" + NBSP + "567.5", "1.23M"},
        // empty texts give the defaults
        {Value::object({{"lib.number.separator", ""}, {"lib.number.decimal", ""}}), "1,234,567.5", "1.23M"},
        {Value::object({{"lib.number.k", "K"}, {"lib.number.m", "Mio"}}), "1,234,567.5", "1.23Mio"},
    };
    for (const auto& c : cases) {
        Lang lang("xx", c.data);
        EXPECT_EQ(lang.number(1234567.5), c.number);
        EXPECT_EQ(lang.numberShort(1234567.5), c.numberShort);
    }
    // Sets the "k" unit alone and uses a value in the thousands, where that unit appears.
    Lang k("xx", Value::object({{"lib.number.k", "K"}}));
    EXPECT_EQ(k.numberShort(1500), "1.50K");
}

// Compares the shipped English texts with a table without data, so number settings in that file
// which differ from the built-in defaults would show here. The values cover a negative number,
// thousands, millions and decimals.
TEST_F(LangTest, EnglishFileKeepsTheDefaults) {
    Lang en("en", readJSON(COBBLEWICK_SOURCE_DIR "/content/lang/en.json"));
    Lang bare("en");
    for (double v : {-1999.5, 1500.0, 7200000.0, 12.5}) {
        EXPECT_EQ(en.number(v), bare.number(v)) << v;
        EXPECT_EQ(en.numberShort(v), bare.numberShort(v)) << v;
    }
    EXPECT_EQ(en.st("x", "lib.general.support"), "Support");
}

// A key met again while its own text is still being filled gives the missing-key form, which ends
// the loop: a leads to b, c and back to a, hence "a[b[c[!{a}]]]".
TEST_F(LangTest, LangPlaceholderCyclesStopWithTheMissingKeyForm) {
    Lang lang("en", Value::object({{"self", "s[{self:Lang}]"},
                                   {"a", "a[{b:Lang}]"},
                                   {"b", "b[{c:Lang}]"},
                                   {"c", "c[{a:Lang}]"},
                                   {"twice", "{a:Lang}{a:Lang}"}}));
    EXPECT_EQ(lang.t("self"), "s[!{self}]");
    EXPECT_EQ(lang.t("a"), "a[b[c[!{a}]]]");
    EXPECT_EQ(lang.t("b", Value::object()), "b[c[a[!{b}]]]");
    // The same key twice side by side is no loop. Both are filled in full, so the guard must look
    // at the keys currently open and not at all keys seen so far.
    EXPECT_EQ(lang.t("twice"), "a[b[c[!{a}]]]a[b[c[!{a}]]]");
    EXPECT_EQ(lang.t("a"), "a[b[c[!{a}]]]");
    const std::string& trace = lib::Log::traces();
    EXPECT_EQ(occurrences(trace, "loop at self"), 1u) << trace;
    // The loop at "a" is hit four times above, once in each t("a") and twice in "twice", but is
    // traced once.
    EXPECT_EQ(occurrences(trace, "loop at a"), 1u) << trace;
    EXPECT_EQ(occurrences(trace, "loop at b"), 1u) << trace;
}

TEST_F(LangTest, LangPlaceholdersNestUpToTheLimit) {
    Value data = Value::object();
    // Two keys more than the limit make the chain from k0 exactly one step too long, while the one
    // from k1 just fits. With a limit of 3 the keys would be k0 to k4 and the result "0123!{k4}".
    const std::size_t keys = Lang::MAX_LANG_DEPTH + 2;
    for (std::size_t i = 0; i < keys; ++i) {
        std::string next = i + 1 < keys ? "{k" + std::to_string(i + 1) + ":Lang}" : "";
        data.set("k" + std::to_string(i), std::to_string(i) + next);
    }
    Lang lang("en", data);
    std::string expected;
    for (std::size_t i = 0; i <= Lang::MAX_LANG_DEPTH; ++i) expected += std::to_string(i);
    expected += "!{k" + std::to_string(Lang::MAX_LANG_DEPTH + 1) + "}";
    EXPECT_EQ(lang.t("k0"), expected);
    // a chain that starts lower fits
    EXPECT_EQ(lang.t("k1").find('!'), std::string::npos);
    // k0 alone went too deep, so one line is expected.
    EXPECT_EQ(occurrences(lib::Log::traces(), "nest too deep"), 1u);
}

TEST_F(LangTest, LangPlaceholdersThatFanOutStopAtTheBoundsAndKeepWhatWasFilled) {
    // a0..a7 each hold the next key eight times: 8^8 expansions of a8.
    Value data = Value::object({{"a8", "x"}});
    // Eight placeholders on each of eight levels would give 16,777,216 expansions, although there
    // is no loop and the nesting is shallow. Loop and depth checks don't stop this, so a bound on
    // the work itself is needed.
    for (int i = 0; i < 8; ++i) {
        std::string text = "(";
        for (int k = 0; k < 8; ++k) text += "{a" + std::to_string(i + 1) + ":Lang}";
        data.set("a" + std::to_string(i), text + ")");
    }
    // One copy of 40 KiB fits within the size bound, two don't, so the second placeholder in
    // "twice" gives the missing-key form.
    const std::string big(40 * 1024, 'b');
    data.set("big", big);
    data.set("twice", "{big:Lang}{big:Lang}");
    Lang lang("en", data);

    std::string fanned = lang.t("a0");
    // Searching backwards from position 0 tests the start of the text. Filling goes depth first:
    // eight opening brackets from a0 to a7, then the eight x of the first innermost group, all
    // done before the bound is met.
    EXPECT_EQ(fanned.rfind("((((((((xxxxxxxx)", 0), 0u) << fanned.substr(0, 40);
    EXPECT_NE(fanned.find("!{a"), std::string::npos);
    // The result must grow with the number of expansions allowed, at under 20 characters for each,
    // and not with the size of the full tree.
    EXPECT_LT(fanned.size(), 20 * Lang::MAX_LANG_EXPANSIONS);
    // The same result on a second call shows that the count starts afresh for each lookup.
    EXPECT_EQ(lang.t("a0"), fanned);
    EXPECT_EQ(lang.t("twice"), big + "!{big}");
    const std::string& trace = lib::Log::traces();
    // a0 was looked up twice but is traced once.
    EXPECT_EQ(occurrences(trace, "expand too much in a0"), 1u) << trace.substr(0, 400);
    EXPECT_EQ(occurrences(trace, "expand too much in twice"), 1u);
}

TEST_F(LangTest, DeviceLanguageComesFromTheReplaceableFunction) {
    // The function is a static member, so setting it affects the whole process and not one table.
    Lang::getLanguageFn = [] { return std::string("pt"); };
    EXPECT_EQ(Lang::deviceLanguage(), "pt");
}

}  // namespace
