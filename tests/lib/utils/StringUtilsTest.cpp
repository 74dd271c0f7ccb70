/*
 * Checks the text helpers of StringUtils: number formatting, padding and truncation, BBCode to
 * HTML, and the reading and writing of URL parameters. Most tests run a table of inputs and
 * expected texts through one function and print the input when a row fails. Strings are UTF-8, but
 * widths and counts are in UTF-16 units, which is why several rows use accented letters and emoji.
 * The URL tests share a fixture that clears the log, because malformed escapes are reported there
 * and one test reads them back.
 */
#include "lib/utils/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lib/log/Log.h"
#include "support/ValueEquality.h"

namespace {

using lib::StringUtils;
using rt::Value;

struct NumberCase {
    double num;
    std::string expected;
};

TEST(StringUtilsNumbers, NumberFormat) {
    // Commas group only the integer part, so the digits after the point in 1234567.891 stay
    // together, and a minus sign does not count as a digit: -1000 becomes "-1,000". Negative zero
    // loses its sign. From 1e21 on the number's text has an exponent and is left ungrouped, as NaN
    // and the infinities are.
    for (const auto& c : std::vector<NumberCase>{{999, "999"},
                                                 {1999.5, "1,999.5"},
                                                 {-1000, "-1,000"},
                                                 {0.5, "0.5"},
                                                 {0, "0"},
                                                 {-0.0, "0"},
                                                 {1234567.891, "1,234,567.891"},
                                                 {100000, "100,000"},
                                                 {1e21, "1e+21"},
                                                 {-1.5e22, "-1.5e+22"},
                                                 {NAN, "NaN"},
                                                 {-INFINITY, "-Infinity"}}) {
        EXPECT_EQ(StringUtils::numberFormat(c.num), c.expected) << c.num;
    }
    // The decimal separator comes first and the thousands separator second; swapping them would
    // still compile.
    EXPECT_EQ(StringUtils::numberFormat(1000000, ",", "."), "1.000.000");
    EXPECT_EQ(StringUtils::numberFormat(1999.5, ",", " "), "1 999,5");
}

TEST(StringUtilsNumbers, NumberFormatShort) {
    // The two decimals are cut, not rounded: 1999 is 1.999 thousand and becomes "1.99K". When both
    // are zero they go away, so 1005 gives "1K". M is the largest unit, hence "2000M" for two
    // billion. Numbers below a thousand follow the same rule without a suffix.
    for (const auto& c : std::vector<NumberCase>{{999, "999"},
                                                 {999.5, "999.50"},
                                                 {12.05, "12.05"},
                                                 {1000, "1K"},
                                                 {1005, "1K"},
                                                 {1500, "1.50K"},
                                                 {1999, "1.99K"},
                                                 {9999, "9.99K"},
                                                 {1000000, "1M"},
                                                 {2500000, "2.50M"},
                                                 {-1500, "-1.50K"},
                                                 {2000000000, "2000M"},
                                                 {NAN, "NaN"},
                                                 {INFINITY, "Infinity"}}) {
        EXPECT_EQ(StringUtils::numberFormatShort(c.num), c.expected) << c.num;
    }
    EXPECT_EQ(StringUtils::numberFormatShort(1500, ",", " k", " M"), "1,50 k");
}

TEST(StringUtilsNumbers, RoundNumber) {
    struct Case {
        double num;
        std::uint32_t decimals;
        std::string expected;
    };
    // Halves go up towards positive infinity, so 2.5 gives 3 but -2.5 gives -2, where std::round
    // would give -3. Decimals are a maximum and are not filled with zeros: 4.5 at 2 stays "4.5". A
    // result of zero carries no minus sign, as -0.004 shows.
    for (const auto& c : std::vector<Case>{{4.5, 2, "4.5"},
                                           {4.567, 2, "4.57"},
                                           {-0.125, 2, "-0.12"},
                                           {-0.004, 2, "0"},
                                           {2.5, 0, "3"},
                                           {-2.5, 0, "-2"},
                                           {7, 2, "7"},
                                           {12.5, 0, "13"},
                                           {-12.5, 0, "-12"},
                                           {1.005, 2, "1"},  // 1.005 * 100 is 100.49999999999999
                                           {0.49999999999999994, 0, "0"}}) {
        // The last row guards against computing floor(x + 0.5): 0.49999999999999994 + 0.5 rounds
        // to exactly 1 in a double, which would give "1".
        EXPECT_EQ(StringUtils::roundNumber(c.num, c.decimals), c.expected) << c.num << " at " << c.decimals;
    }
}

TEST(StringUtilsNumbers, ZerosAndSigns) {
    struct Case {
        double num;
        std::uint32_t width;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {7, 2, "07"}, {-7, 3, "-07"}, {123, 2, "123"}, {1.5, 4, "01.5"}, {0, 3, "000"}, {7, 3, "007"}}) {
        // The width covers the whole text, with sign and decimal point. -7 at width 3 gets one
        // zero, placed after the minus, and 1.5 at width 4 gets one as well. A text that is
        // already wide enough is not cut.
        EXPECT_EQ(StringUtils::addZeros(c.num, c.width), c.expected) << c.num << " at " << c.width;
    }
    EXPECT_EQ(StringUtils::padNumber(7, 3), "007");
    // A negative width means no padding and is not an error.
    EXPECT_EQ(StringUtils::padNumber(7, -3), "7");
    EXPECT_EQ(StringUtils::addPlus(5), "+5");
    // Only numbers above zero get a plus, so zero and NaN stay bare.
    EXPECT_EQ(StringUtils::addPlus(0), "0");
    EXPECT_EQ(StringUtils::addPlus(-2), "-2");
    EXPECT_EQ(StringUtils::addPlus(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(StringUtilsTexts, RepeatTrimAndSmallRewrites) {
    EXPECT_EQ(StringUtils::repeat("ab", 5), "ababababab");
    EXPECT_EQ(StringUtils::repeat("ab", 0), "");
    // A negative count gives an empty text, just like zero.
    EXPECT_EQ(StringUtils::repeat("ab", -2), "");
    EXPECT_EQ(StringUtils::repeat("x", 1), "x");
    EXPECT_EQ(StringUtils::trim(" \t\r\n a b \n"), "a b");
    // The no-break, ideographic and em spaces count as white space too. Each takes several bytes
    // in UTF-8, so a test byte by byte with isspace would miss them.
    EXPECT_EQ(StringUtils::trim("\u00a0\u3000x\u2003"), "x");
    EXPECT_EQ(StringUtils::trim("   "), "");
    EXPECT_EQ(StringUtils::ucfirst("hello world"), "Hello world");
    // The first character can be longer than one byte, so upper-casing the first byte alone would
    // not change "é".
    EXPECT_EQ(StringUtils::ucfirst("élan"), "Élan");
    EXPECT_EQ(StringUtils::ucfirst(""), "");
    // Only double quotes get a backslash; single quotes and existing backslashes stay as they are.
    EXPECT_EQ(StringUtils::addSlashes(R"(say "hi" \ 'x')"), R"(say \"hi\" \ 'x')");
    EXPECT_EQ(StringUtils::htmlspecialchars(std::nullopt), "");
    // The ampersand is left alone while <, > and the double quote become entities, so an entity
    // already in the text is not escaped a second time.
    EXPECT_EQ(StringUtils::htmlspecialchars("<a href=\"x\">&</a>"), "&lt;a href=\"x\"&gt;&&lt;/a&gt;");
}

TEST(StringUtilsTexts, WrapAndStringifyValues) {
    Value list = Value::array({1, "a", nullptr, true});
    EXPECT_EQ(StringUtils::wrap(list, "[", "]"), Value::array({"[1]", "[a]", "[null]", "[true]"}));
    // The same list is wrapped again and shows no brackets, so the first call returned new texts
    // and left the list alone.
    EXPECT_EQ(StringUtils::wrap(list), Value::array({"1", "a", "null", "true"}));

    Value inner = Value::array({1.5, false, Value()});
    Value tree = Value::object({{"n", 7}, {"s", "x"}, {"nested", inner}, {"z", nullptr}});
    Value same = StringUtils::stringifyValues(tree);
    // Unlike wrap, this rewrites the tree it is given and returns that same tree. Callers who
    // still need the original types have to copy it first.
    EXPECT_EQ(same.identity(), tree.identity());
    EXPECT_EQ(tree, Value::object({{"n", "7"},
                                   {"s", "x"},
                                   {"nested", Value::array({"1.5", "false", "undefined"})},
                                   {"z", "null"}}));
    EXPECT_EQ(inner[0], Value("1.5"));  // changed in place
}

TEST(StringUtilsWidths, Truncate) {
    const std::string abc = "abcdefghijklmnopqrstuvwxyz";
    // The width includes the marker: 10 less 3 for "..." leaves 7 letters. The last argument is
    // the share kept at the front, so 0 keeps the end of the text and 0.5 keeps both sides.
    EXPECT_EQ(StringUtils::truncate(abc, 10), "abcdefg...");
    EXPECT_EQ(StringUtils::truncate(abc, 10, "...", 0), "...tuvwxyz");
    // When even the marker does not fit, it is returned whole, so the result can be longer than
    // the width asked for.
    EXPECT_EQ(StringUtils::truncate(abc, 2), "...");
    EXPECT_EQ(StringUtils::truncate(abc, 2, "...", 0), "...");
    EXPECT_EQ(StringUtils::truncate(abc, 26), abc);
    // 15 less 2 leaves 13 letters, which do not halve evenly; the front gets 7 and the end 6.
    EXPECT_EQ(StringUtils::truncate("MathPseudoRandom", 15, "..", 0.5), "MathPse..Random");
    EXPECT_EQ(StringUtils::truncate(abc, 10, "..", 0.5), "abcd..wxyz");
}

TEST(StringUtilsWidths, CountsUtf16UnitsAndNeverSplitsACharacter) {
    // "é" is one unit, "😀" two (a surrogate pair).
    EXPECT_EQ(StringUtils::truncate("éééé", 4), "éééé");
    EXPECT_EQ(StringUtils::truncate("ééééé", 4), "é...");
    // Cutting after 2 units would split the emoji: it goes whole.
    EXPECT_EQ(StringUtils::truncate("a😀bcdefg", 5), "a...");
    // Two units remain after the marker, just enough for the emoji. At width 4 one unit remains,
    // which would be half of it, so the result is shorter than the width.
    EXPECT_EQ(StringUtils::truncate("abcdefg😀", 5, "...", 0), "...😀");
    EXPECT_EQ(StringUtils::truncate("abcdefg😀", 4, "...", 0), "...");
    EXPECT_EQ(StringUtils::truncate("abcdef😀x", 5, "...", 0), "...x");
    EXPECT_EQ(StringUtils::normalize("😀", 4), "😀  ");
    // An empty needle matches at each position between units and at both ends: four units give 5.
    EXPECT_EQ(StringUtils::count("😀😀", ""), 5u);
    EXPECT_EQ(StringUtils::count("a😀a😀", "😀"), 2u);
}

TEST(StringUtilsWidths, NormalizeWithTheLoggersArguments) {
    // Short names are padded and long ones shortened in the middle, so each name fills exactly 15
    // units and the log columns line up.
    auto column = [](const std::string& name) { return StringUtils::normalize(name, 15, " ", "..", 0.5); };
    EXPECT_EQ(column("Promise"), "Promise        ");
    EXPECT_EQ(column("ABCDEFGHIJKLMNO"), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(column("MathPseudoRandom"), "MathPse..Random");
    EXPECT_EQ(column("AVeryLongLoggerNameIndeed"), "AVeryLo..Indeed");
    // The filler is repeated once per missing unit, here three times, and not cut to fit. The
    // width comes out exact only with a filler of one unit.
    EXPECT_EQ(StringUtils::normalize("ab", 5, "-="), "ab-=-=-=");  // a long filler repeats all the same
}

TEST(StringUtilsTexts, Count) {
    struct Case {
        std::string haystack, needle;
        std::uint32_t expected;
    };
    // Matches may overlap: "aaa" holds "aa" at 0 and at 1, and "banana" holds "ana" at 1 and at 3.
    // A search that jumps past each match would find only one.
    for (const auto& c : std::vector<Case>{{"aaa", "aa", 2},
                                           {"banana", "a", 3},
                                           {"", "a", 0},
                                           {"abc", "", 4},
                                           {"banana", "ana", 2},
                                           {"abc", "x", 0}}) {
        EXPECT_EQ(StringUtils::count(c.haystack, c.needle), c.expected) << c.needle << " in " << c.haystack;
    }
}

TEST(StringUtilsHtml, BBCodeToHTML) {
    struct Case {
        std::string in, out;
    };
    // A tag is converted only if its argument fits: a colour needs six hex digits, and a link or
    // image needs http or https. Otherwise the tag stays in the text as typed. An opening tag
    // pairs with the nearest closing one of its kind, so in "[b]x[b]y[/b]z[/b]" the inner [b] and
    // the last [/b] remain. A link text may not span lines, though bold text may.
    for (const auto& c : std::vector<Case>{
             {"[b]bold[/b] and [B]caps[/B]", "<b>bold</b> and <b>caps</b>"},
             {"[b]one\ntwo[/b]", "<b>one<br/>two</b>"},
             {"a < b > c", "a &lt; b &gt; c"},
             {"[u]u[/u][i]i[/i]", "<u>u</u><i>i</i>"},
             {"[color=#FFaa00]hot[/color]", "<font color=\"#FFaa00\">hot</font>"},
             {"[color=red]x[/color]", "[color=red]x[/color]"},
             {"[color=#FFF]x[/color]", "[color=#FFF]x[/color]"},
             {"[size=20]big[/size] [size=]none[/size]",
              "<font size=\"20\">big</font> <font size=\"\">none</font>"},
             {"[big]B[/big][small]s[/small]", "<font size=\"15\">B</font><font size=\"9\">s</font>"},
             {"[center]c[/center]", "<p align=\"center\">c</p>"},
             {"[url=https://x.org/a?b=1]go[/url]",
              "<a href=\"https://x.org/a?b=1\" target=\"_blank\">go</a>"},
             {"[URL=http://x.org]go[/URL]", "<a href=\"http://x.org\" target=\"_blank\">go</a>"},
             {"[url=ftp://x.org]go[/url]", "[url=ftp://x.org]go[/url]"},
             {"[url=http://x.org]a\nb[/url]", "[url=http://x.org]a<br/>b[/url]"},
             {"[img]https://x.org/p.png[/img]",
              "<img src=\"https://x.org/p.png\" alt=\"https://x.org/p.png\" />"},
             {"[img]file.png[/img]", "[img]file.png[/img]"},
             {"[b]open only", "[b]open only"},
             {"[b]a[/b][b]b[/b] [b]c", "<b>a</b><b>b</b> [b]c"},
             {"[b][i]x[/i][/b]", "<b><i>x</i></b>"},
             {"[b]x[b]y[/b]z[/b]", "<b>x[b]y</b>z[/b]"},
             {"[bold]x[/bold]", "[bold]x[/bold]"},
             {"[b]<x>[/b]", "<b>&lt;x&gt;</b>"},
         }) {
        // Angle brackets typed by the user come out as entities, while those written for the tags
        // stay real markup.
        EXPECT_EQ(StringUtils::BBCodeToHTML(c.in), c.out) << c.in;
    }
    EXPECT_EQ(StringUtils::BBCodeToHTML(std::nullopt), "");
    // Long input must not exhaust the stack.
    std::string longText = "[b]" + std::string(200000, 'x') + "\n[/b]";
    // The bold tags keep their length, and the newline grows from one character to the five of
    // "<br/>", hence 4 more.
    EXPECT_EQ(StringUtils::BBCodeToHTML(longText).size(), longText.size() + 4);
}

class StringUtilsUrl : public ::testing::Test {
protected:
    // Starts each test with an empty log, so that a warning found in the traces comes from that
    // test.
    void SetUp() override { lib::Log::resetForTests(); }
};

TEST_F(StringUtilsUrl, GetParametersFromUrl) {
    struct Case {
        std::optional<std::string> url;
        Value expected;
    };
    // Text without a question mark is read as parameters from its start, and with two of them the
    // last one counts. A repeated name keeps its last value, and "a=b=c" keeps only "b". A plus
    // sign stays a plus and is not read as a space. A name without "=" gets an empty text. A bare
    // slash, as in "next=/shop", leaves no parameters, so a slash in a value has to be written as
    // %2F.
    for (const auto& c : std::vector<Case>{
             {"a/b?x=1&y=%20z", Value::object({{"x", "1"}, {"y", " z"}})},
             {"u?v=a+b", Value::object({{"v", "a+b"}})},
             {"x=1&&y=2", Value::object({{"x", "1"}, {"y", "2"}})},
             {"a=b=c", Value::object({{"a", "b"}})},
             {"p?next=/shop", Value::object()},
             {"c=abc&ref=mail", Value::object({{"c", "abc"}, {"ref", "mail"}})},
             {"x=1&x=2", Value::object({{"x", "2"}})},
             {"a?b?c=1", Value::object({{"c", "1"}})},
             {"p?x=%C3%A9t%C3%A9", Value::object({{"x", "été"}})},
             {"p?flag&x=1", Value::object({{"flag", ""}, {"x", "1"}})},
             {"", Value::object()},
             {std::nullopt, Value::object()},
         }) {
        EXPECT_EQ(StringUtils::getParametersFromUrl(c.url), c.expected) << c.url.value_or("null");
    }
}

TEST_F(StringUtilsUrl, MalformedEscapeKeepsTheRawTextAndWarns) {
    Value params = StringUtils::getParametersFromUrl("p?good=%41&bad=100%&worse=%E9t%C3&k%zz=1");
    // One bad escape keeps the whole text of that key or value raw, so nothing is half decoded,
    // and the other parameters are still decoded: %41 gives "A".
    EXPECT_EQ(params, Value::object({{"good", "A"}, {"bad", "100%"}, {"worse", "%E9t%C3"}, {"k%zz", "1"}}));
    std::string trace = lib::Log::traces();
    // The warning must contain the raw text, so that the offending value can be found in the log.
    EXPECT_NE(trace.find("100%"), std::string::npos) << trace;
    EXPECT_NE(trace.find("%E9t%C3"), std::string::npos) << trace;

    auto parsed = StringUtils::parseUrl("app://open?x=%");
    // parseUrl treats its parameters by the same rule and does not fail on the bad escape.
    EXPECT_EQ(parsed.params, Value::object({{"x", "%"}}));
}

TEST_F(StringUtilsUrl, ParseUrl) {
    auto parsed = StringUtils::parseUrl("app://open/bank?page=bank");
    EXPECT_EQ(parsed.scheme, "app");
    EXPECT_EQ(parsed.path, "open/bank");
    EXPECT_EQ(parsed.params, Value::object({{"page", "bank"}}));

    parsed = StringUtils::parseUrl("abc");
    // Without "://" the whole text counts as the scheme, and path and parameters are empty.
    EXPECT_EQ(parsed.scheme, "abc");
    EXPECT_EQ(parsed.path, "");
    EXPECT_EQ(parsed.params, Value::object());

    // A missing URL and an empty one give the same empty parts, so callers need not tell them
    // apart.
    for (const auto& empty : {std::optional<std::string>(""), std::optional<std::string>()}) {
        parsed = StringUtils::parseUrl(empty);
        EXPECT_EQ(parsed.scheme, "");
        EXPECT_EQ(parsed.path, "");
        EXPECT_EQ(parsed.params, Value::object());
    }
    parsed = StringUtils::parseUrl("https://a.b/c://d?e=f");
    EXPECT_EQ(parsed.scheme, "https");
    // The path ends at the second "://", so what follows it is not part of the path.
    EXPECT_EQ(parsed.path, "a.b/c");
}

TEST_F(StringUtilsUrl, AddParametersToUrlEncodesKeysAndValues) {
    // The joining character depends on the URL: "&" after an existing "?", otherwise "?". Without
    // parameters nothing is added, not even the "?".
    EXPECT_EQ(StringUtils::addParametersToUrl("u?a=1", Value::object({{"b", 2}})), "u?a=1&b=2");
    EXPECT_EQ(StringUtils::addParametersToUrl("u", Value::object()), "u");
    EXPECT_EQ(StringUtils::addParametersToUrl("u", Value::object({{"n", nullptr}, {"t", true}})),
              "u?n=null&t=true");
    EXPECT_EQ(StringUtils::addParametersToUrl("u", Value::object({{"a b", "x&y=z"}, {"é", "100%"}})),
              "u?a%20b=x%26y%3Dz&%C3%A9=100%25");
    auto upper = [](const Value& v) { return "[" + v.toString() + "]"; };
    // A function passed in replaces the encoding of the values: the space and the brackets arrive
    // unchanged. Such a function has to do its own escaping where that is needed.
    EXPECT_EQ(StringUtils::addParametersToUrl("u", Value::object({{"k", "v w"}}), upper), "u?k=[v w]");

    // What addParametersToUrl writes, getParametersFromUrl reads back.
    Value params = Value::object({{"text", "a&b=c /d?"}, {"sum", "1+1"}, {"key with space", "ü"}});
    // This works because &, =, /, ? and + in the values are all written as escapes; bare, they
    // would split or empty the result. The values are texts from the start, since reading always
    // gives texts back.
    EXPECT_EQ(StringUtils::getParametersFromUrl(StringUtils::addParametersToUrl("x", params)), params);
}

TEST(StringUtilsUri, EncodeAndDecode) {
    EXPECT_EQ(StringUtils::encodeURIComponent("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
    EXPECT_EQ(StringUtils::encodeURIComponent("😀 /"), "%F0%9F%98%80%20%2F");
    // Hex digits are written in upper case but read in either case.
    EXPECT_EQ(StringUtils::decodeURIComponent("%F0%9F%98%80%20%2f"), std::optional<std::string>("😀 /"));
    // In order: an escape cut short twice, a digit that is not hex, a byte that cannot start a
    // sequence, a sequence without its second byte, a surrogate, an overlong form of "/", a lead
    // byte beyond four-byte sequences, and a code point above U+10FFFF. Decoding gives no partial
    // result for these.
    for (const char* bad : {"%", "%4", "%G1", "%FF", "%C3", "%ED%A0%80", "%C0%AF", "%F8%80%80", "%F5%80%80%80"}) {
        EXPECT_EQ(StringUtils::decodeURIComponent(bad), std::nullopt) << bad;
    }
    // Bytes that lead no sequence are written as the replacement character, one each.
    EXPECT_EQ(StringUtils::encodeURIComponent("\xF8\x80\x80"), "%EF%BF%BD%EF%BF%BD%EF%BF%BD");
    // The literal is in two pieces because "b" is a hex digit and would otherwise be read as part
    // of the \xFF escape.
    EXPECT_EQ(StringUtils::encodeURIComponent("a\xFF" "b"), "a%EF%BF%BDb");
}

}  // namespace
