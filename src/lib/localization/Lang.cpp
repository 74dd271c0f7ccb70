/*
 * Turns keys into display texts. change normalises a whole table once, so later lookups only read
 * it. The public getters end in lookup, which returns the text as it stands or passes it to fill;
 * a {key:Lang} placeholder leads from fill through nested back to lookup. One KeyStack travels
 * through that recursion and stops loops and runaway growth. Number filters read their separators
 * from the same table at call time, so they follow a change of language.
 */
#include "lib/localization/Lang.h"

#include <cstdlib>
#include <utility>

#include "lib/log/Log.h"
#include "lib/utils/StringUtils.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/ClassInfo.h"

namespace lib {

namespace {

const auto& logger() {
    static const auto log = Log::usingClass("lib.localization::Lang");
    return log;
}

constexpr std::string_view NBSP = "\xC2\xA0";

// The byte length of the white-space character at s[i], or 0: ASCII white space, the Unicode
// space separators, the line and paragraph separators and the byte-order mark.
std::size_t whiteSpaceAt(std::string_view s, std::size_t i) {
    // char may be signed, so without the cast the comparisons with 0xC2 and 0xE0 would fail.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c == 0xC2 && i + 1 < s.size() && byte(i + 1) == 0xA0) return 2;  // U+00A0
    // The white space left to test takes three UTF-8 bytes, with a lead byte from E0 to EF.
    if ((c & 0xF0) != 0xE0 || i + 2 >= s.size()) return 0;
    if ((byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80) return 0;
    // The bytes E2 80 89 give 0x2000 | 0 | 9 = 0x2009, a space separator, so the result is 3.
    unsigned cp = (c & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
    bool space = cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                 cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
    return space ? 3 : 0;
}

bool isMark(char c) {
    return c == ':' || c == '!' || c == '?' || c == '%' || c == ';';
}

// CRLF to LF, a no-break space for the white space directly before : ! ? % ;, and a text of one
// blank to one no-break space.
std::string normalise(std::string_view in) {
    std::string lf;
    lf.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        lf += in[i];
    }
    std::string out;
    out.reserve(lf.size());
    for (std::size_t i = 0; i < lf.size();) {
        std::size_t ws = whiteSpaceAt(lf, i);
        // Of several blanks before a mark only the last is replaced: two spaces and "!" become a
        // space, a no-break space and "!".
        if (ws > 0 && i + ws < lf.size() && isMark(lf[i + ws])) {
            out += NBSP;
        } else {
            // Other characters are copied byte by byte, which leaves multi-byte ones intact.
            out.append(lf, i, ws > 0 ? ws : 1);
        }
        i += ws > 0 ? ws : 1;
    }
    return out == " " ? std::string(NBSP) : out;
}

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

const rt::Value& emptyParams() {
    static const rt::Value empty = rt::Value::object();
    return empty;
}

std::string systemLanguage() {
    // The first variable that is set and not empty wins; "de_DE.UTF-8" gives "de".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value).substr(0, 2);
    }
    return "";
}

}  // namespace

Lang::LanguageFn Lang::getLanguageFn = systemLanguage;

std::string Lang::deviceLanguage() {
    return getLanguageFn ? getLanguageFn() : std::string();
}

Lang::Lang(std::string language, rt::Value data) {
    change(std::move(language), std::move(data));
    // Two of these lambdas capture this, so a copied Lang would format with the settings of the
    // original.
    filters_ = {
        {"Number", [this](double v) { return number(v); }},
        {"NumberShort", [this](double v) { return numberShort(v); }},
        {"Time", [](double v) { return TimeUtils::time(v); }},
    };
}

void Lang::change(std::string language, rt::Value data) {
    lang_ = std::move(language);
    if (!data.isObject()) {
        if (!data.isNullish()) logger()->warn("change: the language data is not an object:", lang_);
        data = rt::Value::object();
    }
    // Keys are collected and erased after the loop, because erasing during it would disturb the
    // iteration.
    std::vector<std::string> notTexts;
    for (auto [key, value] : data.asObject()) {
        if (value.isString()) {
            value = normalise(value.asString());
        } else if (value.isNumber() || value.isBool()) {
            value = normalise(value.toString());
        } else {
            notTexts.push_back(key);
        }
    }
    // Lists, objects and nulls are no texts: those keys count as missing.
    for (const auto& key : notTexts) data.asObject().erase(key);
    if (!notTexts.empty()) logger()->warn("change: keys without a text left out:", lang_, notTexts.size());
    data_ = std::move(data);
    // A key warned about in the old table may be warned about again in the new one.
    warnedKeys_.clear();
}

bool Lang::has(std::string_view key) const {
    return data_.asObject().has(key);
}

// The pointer leads into data_ and holds only until the next change.
const std::string* Lang::text(std::string_view key) const {
    const rt::Value* v = data_.asObject().find(key);
    return v && v->isString() ? &v->asString() : nullptr;
}

// The value has been through normalise, so a separator given as one blank arrives here as a
// no-break space.
std::string_view Lang::setting(std::string_view key, std::string_view def) const {
    const std::string* s = text(key);
    return s && !s->empty() ? std::string_view(*s) : def;
}

std::string Lang::t(std::string_view key, const rt::Value& params) const {
    KeyStack stack;
    return lookup(key, params, !params.isNullish(), stack);
}

std::string Lang::lookup(std::string_view key, const rt::Value& params, bool fill, KeyStack& stack) const {
    const std::string* s = text(key);
    if (!s || s->empty()) return "!{" + std::string(key) + "}";
    // Without params a plain {name} stays visible in the text, unless a Lang placeholder forces a
    // fill; then empty params are used and {name} vanishes.
    if (!fill && s->find(":Lang}") == std::string::npos) return *s;
    // The key stays on the stack while its text is filled, so that nested can recognise a
    // placeholder leading back to it.
    stack.keys.push_back(key);
    std::string filled = this->fill(*s, params.isNullish() ? emptyParams() : params, stack);
    stack.keys.pop_back();
    return filled;
}

// A key with an empty text counts as held, so it gives "!{key}" and not the fallback.
std::string Lang::st(std::string_view fallback, std::string_view key, const rt::Value& params) const {
    return has(key) ? t(key, params) : std::string(fallback);
}

std::string Lang::or_(std::string_view key, std::string_view fallback, const rt::Value& params) const {
    return t(has(key) ? key : fallback, params);
}

void Lang::filters(const Filters& value) {
    // An empty function is skipped; stored, it would throw when fill called it, and the text would
    // come back unfilled.
    for (const auto& [name, fn] : value)
        if (fn) filters_[name] = fn;
}

std::string Lang::filter(const std::string& str, const rt::Value& params) const {
    if (str.empty() || params.isNullish()) return str;
    KeyStack stack;
    return fill(str, params, stack);
}

std::string Lang::nested(std::string_view key, const rt::Value& params, KeyStack& stack) const {
    const std::string missing = "!{" + std::string(key) + "}";
    if (stack.exhausted) return missing;
    bool cycle = false;
    for (std::string_view k : stack.keys) cycle = cycle || k == key;
    // The key given to t is on the stack too: the eighth nested placeholder finds 8 keys and is
    // filled, the ninth finds 9 and is refused.
    if (cycle || stack.keys.size() > MAX_LANG_DEPTH) {
        if (warnedKeys_.insert(std::string(key)).second)
            logger()->warn(cycle ? "t: Lang placeholders loop at" : "t: Lang placeholders nest too deep at",
                           key);
        return missing;
    }
    const std::string* s = text(key);
    stack.length += s ? s->size() : 0;
    // Depth alone does not bound the work: texts with ten placeholders each, three levels deep,
    // ask for 10 + 100 + 1000 fills, and the 1001st is refused.
    if (++stack.expansions > MAX_LANG_EXPANSIONS || stack.length > MAX_LANG_LENGTH) {
        // A table whose placeholders fan out would grow without bound: what is filled so far stays.
        stack.exhausted = true;
        // The stack is empty when the call came through filter, which has no key of its own; the
        // placeholder's key is named then.
        const std::string top(stack.keys.empty() ? key : stack.keys.front());
        if (warnedKeys_.insert(top).second) logger()->warn("t: Lang placeholders expand too much in", top);
        return missing;
    }
    return lookup(key, params, true, stack);
}

// Copies the text up to each "{" and then tries to read a name of letters, digits, "_" and ".", an
// optional filter name without dots, and "}". Any exception, for instance from a filter, gives
// back str with its placeholders untouched.
std::string Lang::fill(const std::string& str, const rt::Value& params, KeyStack& stack) const {
    std::string out;
    out.reserve(str.size());
    try {
        std::size_t i = 0;
        for (std::size_t open; (open = str.find('{', i)) != std::string::npos;) {
            out.append(str, i, open - i);
            std::size_t end = open + 1;
            while (end < str.size() && (isNameChar(str[end]) || str[end] == '.')) ++end;
            std::string_view name(str.data() + open + 1, end - open - 1);
            std::string_view filterName;
            bool valid = !name.empty();
            if (valid && end < str.size() && str[end] == ':') {
                std::size_t from = ++end;
                while (end < str.size() && isNameChar(str[end])) ++end;
                filterName = std::string_view(str.data() + from, end - from);
                valid = !filterName.empty();
            }
            if (!valid || end >= str.size() || str[end] != '}') {
                // Not a placeholder: only the brace is copied and the scan resumes right after it,
                // so "{{name}" gives "{" and the value.
                out += '{';
                i = open + 1;
                continue;
            }
            i = end + 1;
            if (filterName == "Lang") {
                out += nested(name, params, stack);
                continue;
            }
            rt::Value value = params.get(name);
            // A null or absent value removes the placeholder from the text.
            if (value.isNullish()) continue;
            // An unknown filter name is ignored and the value is written as plain text.
            auto f = filterName.empty() ? filters_.end() : filters_.find(filterName);
            out += f != filters_.end() ? f->second(rt::toNumber(value)) : value.toString();
        }
        out.append(str, i);
    } catch (...) {
        return str;
    }
    return out;
}

std::string Lang::number(double value) const {
    // Also catches negative zero, which compares equal to 0.
    if (value == 0) return "0";
    return StringUtils::numberFormat(value, setting("lib.number.decimal", "."),
                                     setting("lib.number.separator", ","));
}

std::string Lang::numberShort(double value) const {
    if (value == 0) return "0";
    return StringUtils::numberFormatShort(value, setting("lib.number.decimal", "."),
                                          setting("lib.number.k", "k"), setting("lib.number.m", "M"));
}

}  // namespace lib
