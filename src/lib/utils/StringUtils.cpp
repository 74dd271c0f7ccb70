/*
 * Formats, trims, shortens and converts UTF-8 text. Code that needs characters goes through
 * decodeUtf8, which advances by at least one byte even on malformed input, so the loops built on
 * it end. Lengths for truncate and normalize are counted in UTF-16 units, not bytes. BBCode is
 * rewritten by a table of rules, applied one after another to the output of the previous one. The
 * URL functions build on the percent encoder and decoder at the end, and report a malformed escape
 * by keeping the raw text.
 */
#include "lib/utils/StringUtils.h"

#include <wctype.h>

#include <locale.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "lib/log/Log.h"
#include "runtime/ClassInfo.h"
#include "runtime/text/Utf8.h"

namespace lib {

namespace {

// ---- UTF-8 / UTF-16 ------------------------------------------------------------------------

// Decodes one code point at s[i], advancing i; a malformed sequence gives U+FFFD for one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // The lead byte tells how many continuation bytes follow: one from 0xC2, two from 0xE0, three
    // from 0xF0. Stray continuation bytes, 0xC0 and 0xC1 (which could only begin overlong forms)
    // and everything from 0xF5 on give -1.
    int extra = b >= 0xF5 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. For C3 A9 that leaves 3, and (3 << 6) | 0x29 is U+00E9.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh as
            // a possible start.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Refuses values written with more bytes than needed (E0 80 80 would be 0), values beyond the
    // Unicode range, and surrogates, which UTF-8 must not contain.
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

using rt::appendUtf8;

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Enough for the whole result, as no character takes more UTF-16 units than it has UTF-8
    // bytes.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        if (cp >= 0x10000) {
            // Splits the 20 remaining bits into two halves: U+1F600 leaves 0xF600, which gives the
            // pair D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool isHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t u = s[i];
        if (isHigh(u) && i + 1 < s.size() && isLow(s[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            // A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
            appendUtf8(out, isHigh(u) || isLow(u) ? 0xFFFD : u);
        }
    }
    return out;
}

// The first n units, one less when the cut would split a surrogate pair.
std::u16string_view head(std::u16string_view s, std::size_t n) {
    n = std::min(n, s.size());
    if (n > 0 && n < s.size() && isHigh(s[n - 1]) && isLow(s[n])) --n;
    return s.substr(0, n);
}

// The last n units, one less when the cut would split a surrogate pair.
std::u16string_view tail(std::u16string_view s, std::size_t n) {
    n = std::min(n, s.size());
    std::size_t start = s.size() - n;
    if (start > 0 && start < s.size() && isLow(s[start]) && isHigh(s[start - 1])) ++start;
    return s.substr(start);
}

// Counts a malformed byte as one unit, just as toUtf16 does, so normalize and truncate agree on
// the length of the same text.
std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) n += decodeUtf8(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

// Tests one code point, not a byte: most of these characters take two or three bytes in UTF-8. The
// range from U+2000 to U+200A is handled by the default case.
bool isWhiteSpace(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Meant for the two-digit decimals of numberFormatShort: 5 gives "05" and 12 stays "12".
std::string leadZero(double n) {
    return (n < 10 ? "0" : "") + rt::numberToString(n);
}

// ---- BBCode ----------------------------------------------------------------------------------

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
    if (at + prefix.size() > s.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        // The casts matter because std::tolower is undefined for negative char values, which bytes
        // from 0x80 on can be.
        if (std::tolower(static_cast<unsigned char>(s[at + k])) !=
            std::tolower(static_cast<unsigned char>(prefix[k])))
            return false;
    }
    return true;
}

std::size_t findNoCase(std::string_view s, std::string_view needle, std::size_t from) {
    // Adding on the left side avoids a subtraction that would wrap when the needle is longer than
    // the text.
    for (std::size_t i = from; i + needle.size() <= s.size(); ++i) {
        if (startsWithNoCase(s, i, needle)) return i;
    }
    return std::string_view::npos;
}

bool isWebAddress(std::string_view s) {
    return startsWithNoCase(s, 0, "http://") || startsWithNoCase(s, 0, "https://");
}

// One rewrite rule: an opening tag "[name...]" whose argument `opening` checks (returning the
// argument's length up to the closing "]", or npos when it does not match), content up to the
// first "[/name]", and the HTML written for argument and content.
struct Rule {
    std::string_view name;
    // When false, a tag whose content holds a line break is left as it stands.
    bool spansLines;
    // Receives the text right after the tag name; the returned length includes the "=" when there
    // is one.
    std::function<std::size_t(std::string_view rest)> argument;
    // Last check, made once argument and content are both known.
    std::function<bool(std::string_view arg, std::string_view content)> accepts;
    std::function<std::string(std::string_view arg, std::string_view content)> write;
};

// Scans left to right and copies untouched text in runs. For "[b]x[/b]" the argument starts at 2
// with length 0, the content is at 3 and the closing tag at 4, so the scan resumes at 8. Content
// is not searched again by the same rule, so an inner tag of the same name stays as text.
std::string applyRule(const std::string& text, const Rule& rule) {
    // Left without "]" because an argument may follow. The search for "[b" therefore also stops at
    // "[big]", where noArgument refuses it since "i" comes next.
    std::string open = "[" + std::string(rule.name);
    std::string close = "[/" + std::string(rule.name) + "]";
    std::string out;
    std::size_t copied = 0, from = 0;
    while (true) {
        std::size_t at = findNoCase(text, open, from);
        if (at == std::string::npos) break;
        // Set before the checks, so each continue below resumes one character after the refused
        // tag and leaves it in the text.
        from = at + 1;
        std::size_t argStart = at + open.size();
        std::size_t argLen = rule.argument(std::string_view(text).substr(argStart));
        if (argLen == std::string::npos) continue;
        // One more than the argument, to step over the "]".
        std::size_t contentStart = argStart + argLen + 1;
        std::size_t end = findNoCase(text, close, contentStart);
        if (end == std::string::npos) {
            if (rule.spansLines) break;  // no later opening tag can find a closing one either
            continue;
        }
        std::string_view arg = std::string_view(text).substr(argStart, argLen);
        std::string_view content = std::string_view(text).substr(contentStart, end - contentStart);
        if (!rule.spansLines && content.find('\n') != std::string_view::npos) continue;
        if (!rule.accepts(arg, content)) continue;
        out.append(text, copied, at - copied);
        out += rule.write(arg, content);
        // copied moves only on a rewrite; text between it and the next accepted tag, refused tags
        // included, is still to be appended.
        copied = from = end + close.size();
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// Argument forms: "]" right away, "=" and a pattern up to "]".
std::size_t noArgument(std::string_view rest) {
    return !rest.empty() && rest[0] == ']' ? 0 : std::string::npos;
}

std::size_t equalsArgument(std::string_view rest, const std::function<bool(std::string_view)>& valid) {
    if (rest.empty() || rest[0] != '=') return std::string::npos;
    // For "=#ff0000]" the bracket is at 8, which is the length returned; the check sees the seven
    // characters after the "=".
    std::size_t end = rest.find(']');
    if (end == std::string_view::npos || !valid(rest.substr(1, end - 1))) return std::string::npos;
    return end;
}

std::string_view value(std::string_view arg) {
    return arg.substr(1);
}  // after the "="

const std::vector<Rule>& bbRules() {
    auto any = [](std::string_view, std::string_view) { return true; };
    auto element = [](std::string open, std::string close) {
        // Captured by copy, because these closures live on in the static table after the strings
        // passed to element are gone.
        return [open, close](std::string_view, std::string_view content) {
            return open + std::string(content) + close;
        };
    };
    static const std::vector<Rule> rules = {
        {"b", true, noArgument, any, element("<b>", "</b>")},
        {"u", true, noArgument, any, element("<u>", "</u>")},
        {"i", true, noArgument, any, element("<i>", "</i>")},
        {"color", true,
         [](std::string_view rest) {
             return equalsArgument(rest, [](std::string_view v) {
                 // A "#" and exactly six hexadecimal digits; a colour name or the three-digit form
                 // leaves the tag unconverted.
                 return v.size() == 7 && v[0] == '#' && std::all_of(v.begin() + 1, v.end(), [](char c) {
                            return std::isxdigit(static_cast<unsigned char>(c));
                        });
             });
         },
         any,
         [](std::string_view arg, std::string_view content) {
             return "<font color=\"" + std::string(value(arg)) + "\">" + std::string(content) + "</font>";
         }},
        {"size", true,
         [](std::string_view rest) {
             return equalsArgument(rest, [](std::string_view v) {
                 return std::all_of(v.begin(), v.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
             });
         },
         any,
         [](std::string_view arg, std::string_view content) {
             return "<font size=\"" + std::string(value(arg)) + "\">" + std::string(content) + "</font>";
         }},
        {"big", true, noArgument, any, element("<font size=\"15\">", "</font>")},
        {"small", true, noArgument, any, element("<font size=\"9\">", "</font>")},
        {"center", true, noArgument, any, element("<p align=\"center\">", "</p>")},
        {"url", false,
         [](std::string_view rest) {
             return equalsArgument(rest, [](std::string_view v) {
                 return isWebAddress(v) && v.find('\n') == std::string_view::npos;
             });
         },
         any,
         [](std::string_view arg, std::string_view content) {
             return "<a href=\"" + std::string(value(arg)) + "\" target=\"_blank\">" + std::string(content) +
                    "</a>";
         }},
        {"img", false, noArgument,
         [](std::string_view, std::string_view content) { return isWebAddress(content); },
         [](std::string_view, std::string_view content) {
             std::string address(content);
             return "<img src=\"" + address + "\" alt=\"" + address + "\" />";
         }},
    };
    return rules;
}

// ---- URIs ------------------------------------------------------------------------------------

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t before = i;
        char32_t cp = decodeUtf8(s, i);
        // U+FFFD is both the decoder's error mark and a real character. The real one takes the
        // three bytes EF BF BD, while an error advances by a single byte.
        if (cp == 0xFFFD && !(i - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) return false;
    }
    return true;
}

// Decodes a parameter's key or value; the raw text, with a warning, when it is malformed.
std::string decodeParameter(std::string_view raw) {
    if (auto decoded = StringUtils::decodeURIComponent(raw)) return *decoded;
    // Looked up here, not kept: the path is rare and the registry may be reset in between.
    Log::usingClass("lib.utils::StringUtils")
        ->warn("malformed escape in URL parameter, kept as it is:", std::string(raw));
    return std::string(raw);
}

}  // namespace

// Decodes forward twice: the first loop finds the first character that is not white space, the
// second remembers the end of the last such one. For " a b " that is 1 and 4, giving "a b". A text
// of white space alone leaves start and end at its length, so the result is empty.
std::string StringUtils::trim(std::string_view str) {
    std::size_t start = 0, i = 0;
    while (i < str.size()) {
        std::size_t before = i;
        if (!isWhiteSpace(decodeUtf8(str, i))) {
            start = before;
            break;
        }
        start = i;
    }
    std::size_t end = start;
    for (i = start; i < str.size();) {
        if (!isWhiteSpace(decodeUtf8(str, i))) end = i;
    }
    return std::string(str.substr(start, end - start));
}

// Doubles the piece and adds it for each set bit of n: 5 is binary 101, so the single and the
// fourfold piece are joined. A count of zero or less gives an empty text.
std::string StringUtils::repeat(std::string_view str, std::int32_t n) {
    std::string result, piece(str);
    while (n > 0) {
        if (n & 1) result += piece;
        n >>= 1;
        // Skipped after the last bit, where the doubled piece would be built for nothing.
        if (n > 0) piece += piece;
    }
    return result;
}

rt::Value StringUtils::stringifyValues(const rt::Value& o) {
    auto convert = [](rt::Value& v) {
        // Nested containers keep their shape and only their scalars become texts. Array elements
        // are overwritten by reference, so the caller's array changes and o itself is returned.
        if (v.isPrimitive()) {
            v = rt::Value(v.toString());
        } else {
            stringifyValues(v);
        }
    };
    if (o.isArray()) {
        for (auto& v : o.asArray()) convert(v);
    } else if (o.isObject()) {
        for (auto [key, v] : o.asObject()) convert(v);
    }
    return o;
}

std::string StringUtils::roundNumber(double num, std::uint32_t decimals) {
    double factor = rt::toUint32(std::pow(10.0, decimals));  // held as unsigned 32-bit
    double scaled = num * factor;
    double rounded = std::floor(scaled);
    // Halves go up, toward positive infinity: with one decimal, 1.25 is scaled to 12.5 and gives
    // "1.3", while -1.25 is scaled to -12.5 and gives "-1.2".
    if (scaled - rounded >= 0.5) rounded += 1;
    // For -0.2 without decimals, the floor -1 plus 1 is a positive zero; this restores the sign of
    // the input.
    if (rounded == 0 && std::signbit(scaled)) rounded = -0.0;
    std::string text = rt::numberToString(rounded / factor);
    std::size_t point = text.find('.');
    // Cuts surplus digits the division may leave. Nothing is padded: 1.5 with two decimals stays
    // "1.5".
    if (point != std::string::npos && text.size() - point - 1 > decimals) text.resize(point + 1 + decimals);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string StringUtils::numberFormat(double num, std::string_view decimalSeparator,
                                      std::string_view groupSeparator) {
    if (!std::isfinite(num)) return rt::numberToString(num);
    bool negative = num < 0;
    // The sign is taken off first, or it would count as a digit in the grouping below.
    std::string text = rt::numberToString(std::fabs(num));
    // Digits are grouped up to the decimal mark or the exponent (from 1e21 on: "1e+21").
    std::size_t intEnd = text.find_first_of(".e");
    if (intEnd == std::string::npos) {
        intEnd = text.size();
    } else if (text[intEnd] == '.') {
        text.replace(intEnd, 1, decimalSeparator);
    }
    // Works from right to left so that the positions still to come are not shifted: 1234567 gets
    // its separators at 4 and then at 1. Stopping at 3 keeps a separator from leading the number.
    for (std::size_t at = intEnd; at > 3; at -= 3) text.insert(at - 3, groupSeparator);
    return negative ? "-" + text : text;
}

std::string StringUtils::numberFormatShort(double num, std::string_view decimalSeparator,
                                           std::string_view thousand, std::string_view million) {
    if (!std::isfinite(num)) return rt::numberToString(num);
    double a = std::fabs(num);
    double w = std::floor(a);
    double c = std::floor((a - w) * 100);
    double t = std::floor(w / 1000);
    double m = std::floor(w / 1000000);
    // The decimals are cut, not rounded: 1234567 has 567 below the thousands, giving 56, and mc is
    // likewise 23 from the 234 below the million.
    double tc = std::floor(std::fmod(w, 1000) / 10);
    double mc = std::floor(std::fmod(t, 1000) / 10);
    auto withDecimals = [&](double whole, double decimals, std::string_view suffix) {
        std::string text = rt::numberToString(whole);
        if (decimals != 0) text += std::string(decimalSeparator) + leadZero(decimals);
        return text + std::string(suffix);
    };
    std::string text = withDecimals(w, c, "");
    // Each larger unit replaces the text before it, so the order of these lines decides: 1234567
    // ends as 1, the separator, 23 and the million suffix.
    if (t != 0) text = withDecimals(t, tc, thousand);
    if (m != 0) text = withDecimals(m, mc, million);
    return num < 0 ? "-" + text : text;
}

std::string StringUtils::padNumber(double num, std::int32_t padding) {
    // A negative padding must be caught before the cast, which would turn it into a huge length.
    return addZeros(num, padding < 0 ? 0 : static_cast<std::uint32_t>(padding));
}

std::string StringUtils::addZeros(double number, std::uint32_t finalLength) {
    // Measured with the minus sign, which therefore uses up one place: -5 at length 4 gives
    // "-005". A number that is already longer is not cut.
    std::size_t length = rt::numberToString(number).size();
    std::string zeros = finalLength > length ? std::string(finalLength - length, '0') : "";
    return (number < 0 ? "-" : "") + zeros + rt::numberToString(std::fabs(number));
}

std::string StringUtils::addPlus(double number) {
    return (number > 0 ? "+" : "") + rt::numberToString(number);
}

// Builds a new array and leaves the list as it is; a value that is not an array gives an empty
// one.
rt::Value StringUtils::wrap(const rt::Value& list, std::string_view prefix, std::string_view suffix) {
    rt::Array out;
    if (list.isArray()) {
        for (const auto& v : list.asArray())
            out.emplace_back(std::string(prefix) + v.toString() + std::string(suffix));
    }
    return rt::Value(std::move(out));
}

std::string StringUtils::ucfirst(std::string_view str) {
    if (str.empty()) return "";
    // Created once and kept for the life of the process, so the result does not depend on the
    // locale the program has set. If it cannot be created, only a to z are converted.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::size_t i = 0;
    char32_t first = decodeUtf8(str, i);
    char32_t upper = first;
    if (utf8) {
        upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(first), utf8));
    } else if (first >= 'a' && first <= 'z') {
        upper = first - 'a' + 'A';
    }
    std::string out;
    appendUtf8(out, upper);
    // The rest is copied as bytes from where the first character ended, so it is neither decoded
    // nor changed.
    return out + std::string(str.substr(i));
}

std::string StringUtils::htmlspecialchars(const std::optional<std::string>& str) {
    if (!str) return "";
    std::string out;
    out.reserve(str->size());
    for (char c : *str) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

std::string StringUtils::BBCodeToHTML(const std::optional<std::string>& str) {
    if (!str) return "";
    // Has to come before the rules, because the tags they write would otherwise be escaped as
    // well.
    std::string text = htmlspecialchars(str);
    for (const auto& rule : bbRules()) text = applyRule(text, rule);
    std::string out;
    // Line breaks are replaced last, since the url and img rules look for them to refuse content
    // that spans lines.
    for (char c : text) {
        if (c == '\n') {
            out += "<br/>";
        } else {
            out += c;
        }
    }
    return out;
}

std::string StringUtils::addParametersToUrl(std::string_view url, const rt::Value& params,
                                            const Encoder& encoder) {
    std::string out(url);
    if (!params.isObject()) return out;
    // A url that already has a query is continued: "/a?x=1" with {y: 2} gives "/a?x=1&y=2".
    char separator = url.find('?') != std::string_view::npos ? '&' : '?';
    for (const auto& [key, v] : params.asObject()) {
        out += separator;
        out += encodeURIComponent(key);
        out += '=';
        // The result of a custom encoder is inserted unchanged, so it has to do its own escaping.
        out += encoder ? encoder(v) : encodeURIComponent(v.toString());
        separator = '&';
    }
    return out;
}

rt::Value StringUtils::getParametersFromUrl(const std::optional<std::string>& url) {
    rt::Value result = rt::Value::object();
    if (!url || url->empty()) return result;
    std::string_view query(*url);
    if (std::size_t slash = query.rfind('/'); slash != std::string_view::npos)
        query = query.substr(slash + 1);
    if (std::size_t mark = query.rfind('?'); mark != std::string_view::npos) query = query.substr(mark + 1);
    // Without any "=" the remainder is taken for a path and not for parameters.
    if (query.find('=') == std::string_view::npos) return result;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) continue;
        std::size_t eq = piece.find('=');
        std::string_view key = piece.substr(0, eq);
        std::string_view value;
        if (eq != std::string_view::npos) {
            value = piece.substr(eq + 1);
            // A value ends at a second "=": "a=b=c" gives "b". A key without "=" gets an empty
            // text.
            value = value.substr(0, value.find('='));
        }
        result.set(decodeParameter(key), rt::Value(decodeParameter(value)));
    }
    return result;
}

StringUtils::ParsedUrl StringUtils::parseUrl(const std::optional<std::string>& url) {
    ParsedUrl parsed;
    parsed.params = getParametersFromUrl(url);
    if (!url || url->empty()) return parsed;
    std::string_view text(*url);
    std::size_t sep = text.find("://");
    if (sep == std::string_view::npos) {
        // A text without "://" goes into scheme as a whole, and path stays unset.
        parsed.scheme = std::string(text);
        return parsed;
    }
    parsed.scheme = std::string(text.substr(0, sep));
    std::string_view path = text.substr(sep + 3);
    path = path.substr(0, path.find("://"));
    parsed.path = std::string(path.substr(0, path.find('?')));
    return parsed;
}

std::string StringUtils::truncate(std::string_view str, std::uint32_t len, std::string_view suffix,
                                  double suffixPosition) {
    std::u16string text = toUtf16(str);
    if (text.size() <= len) return std::string(str);
    std::size_t s = utf16Length(suffix);
    // A suffix longer than len leaves no room for text; the result is then the suffix alone, which
    // is not shortened.
    std::size_t keep = len > s ? len - s : 0;
    if (suffixPosition == 1) return toUtf8(head(text, keep)) + std::string(suffix);
    if (suffixPosition == 0) return std::string(suffix) + toUtf8(tail(text, keep));
    // Centres the suffix on the requested position. With len 10, a suffix of 3 and position 0.5, k
    // is 5 - 1 = 4, so 4 units stay in front and 10 - 4 - 3 = 3 at the end.
    double k = std::ceil(len * suffixPosition) - std::floor(s / 2.0);
    // Limited while still a double, so that the cast gets a value between 0 and len.
    std::size_t first = k > 0 ? static_cast<std::size_t>(std::min<double>(k, len)) : 0;
    std::size_t last = len > first + s ? len - first - s : 0;
    return toUtf8(head(text, first)) + std::string(suffix) + toUtf8(tail(text, last));
}

std::string StringUtils::normalize(std::string_view str, std::uint32_t len, std::string_view filler,
                                   std::string_view suffix, double suffixPosition) {
    std::size_t length = utf16Length(str);
    if (length > len) return truncate(str, len, suffix, suffixPosition);
    // The filler is repeated once per missing unit, so the result has exactly len units only when
    // the filler is one unit long.
    return std::string(str) + repeat(filler, static_cast<std::int32_t>(len - length));
}

std::string StringUtils::addSlashes(std::string_view string) {
    std::string out;
    out.reserve(string.size());
    for (char c : string) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Searches backwards and moves on by one unit, so overlapping matches count: "aa" occurs twice in
// "aaa". An empty needle matches at every position, the end included, which gives 4 for "abc".
std::uint32_t StringUtils::count(std::string_view haystack, std::string_view needle) {
    std::u16string h = toUtf16(haystack), n = toUtf16(needle);
    std::uint32_t found = 0;
    std::size_t from = h.size();
    while (true) {
        std::size_t at = h.rfind(n, from);
        if (at == std::u16string::npos) break;
        ++found;
        // Stops here because at - 1 would wrap around to the largest index and start the search
        // again.
        if (at == 0) break;
        from = at - 1;
    }
    return found;
}

std::string StringUtils::encodeURIComponent(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t cp = decodeUtf8(text, i);
        // The range test comes first, so the casts to int and char below only see ASCII.
        bool unreserved = cp < 0x80 && (std::isalnum(static_cast<int>(cp)) ||
                                        std::string_view("-_.!~*'()").find(static_cast<char>(cp)) !=
                                            std::string_view::npos);
        if (unreserved) {
            out += static_cast<char>(cp);
            continue;
        }
        std::string bytes;
        if (cp == 0xFFFD && text.substr(start, i - start) != "\xEF\xBF\xBD") {
            appendUtf8(bytes, cp);  // a malformed byte is written as the replacement character
        } else {
            // A valid character keeps its own bytes, each written as one escape: C3 A9 becomes
            // "%C3%A9".
            bytes = std::string(text.substr(start, i - start));
        }
        for (unsigned char b : bytes) {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

std::optional<std::string> StringUtils::decodeURIComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two characters after the "%", so a text ending in "%4" is refused. A
        // plus sign is not special and stays a plus.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Checked on the finished text, because the bytes of one character may be spread over several
    // escapes.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace lib
