#include "runtime/JSON.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

// ---- Numbers --------------------------------------------------------------

namespace {

// Integers below 2^53 are exact, so their shortest round-trip digits are all their digits.
constexpr double kExactIntegers = 9007199254740992.0;
// Room for the longest number text, 25 chars: "-0.00000" and 17 digits.
constexpr std::size_t kNumberRoom = 32;

char* put(char* p, std::string_view s) { return std::copy(s.begin(), s.end(), p); }

// Writes the ECMAScript text of n at p (room for kNumberRoom chars); gives its end.
char* writeNumber(char* p, double n) {
    if (std::isnan(n)) return put(p, "NaN");
    if (n == 0) return put(p, "0");
    if (std::isinf(n)) return put(p, n > 0 ? "Infinity" : "-Infinity");
    if (std::fabs(n) < kExactIntegers && n == std::trunc(n))
        return std::to_chars(p, p + kNumberRoom, static_cast<std::int64_t>(n)).ptr;
    // Shortest round-trip digits, read off the scientific form "d.ddde±x".
    char sci[kNumberRoom];
    const char* sciEnd = std::to_chars(sci, sci + sizeof sci, std::fabs(n), std::chars_format::scientific).ptr;
    const char* e = std::find(static_cast<const char*>(sci), sciEnd, 'e');
    char digits[20];
    int k = 0;
    for (const char* c = sci; c != e; ++c)
        if (*c != '.') digits[k++] = *c;
    int exp10 = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), sciEnd, exp10);
    const int pos = exp10 + 1;  // the decimal point sits after `pos` digits
    if (n < 0) *p++ = '-';
    if (k <= pos && pos <= 21) {
        p = std::copy(digits, digits + k, p);
        return std::fill_n(p, pos - k, '0');
    }
    if (0 < pos && pos <= 21) {
        p = std::copy(digits, digits + pos, p);
        *p++ = '.';
        return std::copy(digits + pos, digits + k, p);
    }
    if (-6 < pos && pos <= 0) {
        p = put(p, "0.");
        p = std::fill_n(p, -pos, '0');
        return std::copy(digits, digits + k, p);
    }
    *p++ = digits[0];
    if (k > 1) {
        *p++ = '.';
        p = std::copy(digits + 1, digits + k, p);
    }
    *p++ = 'e';
    *p++ = pos - 1 >= 0 ? '+' : '-';
    return std::to_chars(p, p + 4, std::abs(pos - 1)).ptr;
}

}  // namespace

std::string numberToString(double n) {
    char buf[kNumberRoom];
    return std::string(buf, writeNumber(buf, n));
}

// ---- JSON writing ---------------------------------------------------------

namespace {

// The escape of each byte in a JSON string: 0 for none, else the letter after the backslash
// ('u' for the \u00XX form).
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 'u';
    t['"'] = '"';
    t['\\'] = '\\';
    t['\b'] = 'b';
    t['\f'] = 'f';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\t'] = 't';
    return t;
}();

// Appends s as a JSON string: runs of bytes that need no escape are copied whole.
void quote(std::string& out, std::string_view s) {
    out += '"';
    const char* end = s.data() + s.size();
    for (const char* run = s.data();;) {
        const char* p = run;
        while (p != end && kEscapes[static_cast<unsigned char>(*p)] == 0) ++p;
        out.append(run, p);
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (kEscapes[c] == 'u') {
            static constexpr char hex[] = "0123456789abcdef";
            const char u[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out.append(u, sizeof u);
        } else {
            const char pair[] = {'\\', kEscapes[c]};
            out.append(pair, sizeof pair);
        }
        run = p + 1;
    }
    out += '"';
}

void appendNumber(std::string& out, double d) {
    char buf[kNumberRoom];
    out.append(buf, writeNumber(buf, d));
}

// Writes one value tree. The path of open containers finds cycles: its first kNearDepth
// entries by a scan, deeper ones in a set as well.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    void value(const Value& v) {
        using K = Value::Kind;
        switch (v.kind()) {
            case K::Undefined:
            case K::Null:
            case K::Function: out_ += "null"; return;
            case K::Bool: out_ += v.asBool() ? "true" : "false"; return;
            case K::Number: {
                const double d = v.asNumber();
                if (std::isfinite(d)) {
                    appendNumber(out_, d);
                } else {
                    out_ += "null";
                }
                return;
            }
            case K::String: quote(out_, v.asString()); return;
            case K::Date: appendNumber(out_, v.asDate().ms); return;
            case K::Bytes:
            case K::Instance: quote(out_, v.toString()); return;
            case K::Array: {
                enter(v.identity());
                out_ += '[';
                bool first = true;
                for (const Value& e : v.asArray()) {
                    if (!first) out_ += ',';
                    first = false;
                    value(e);
                }
                out_ += ']';
                leave();
                return;
            }
            case K::Object: {
                enter(v.identity());
                out_ += '{';
                bool first = true;
                for (const auto& [k, e] : v.asObject()) {
                    if (e.isUndefined() || e.isFunction()) continue;
                    if (!first) out_ += ',';
                    first = false;
                    quote(out_, k);
                    out_ += ':';
                    value(e);
                }
                out_ += '}';
                leave();
                return;
            }
        }
    }

private:
    static constexpr std::size_t kNearDepth = 32;

    void enter(const void* id) {
        const auto near = path_.begin() + static_cast<std::ptrdiff_t>(std::min(path_.size(), kNearDepth));
        if (std::find(path_.begin(), near, id) != near || (path_.size() > kNearDepth && deep_.count(id)))
            throw std::runtime_error("Converting circular structure to JSON");
        if (path_.size() >= kNearDepth) deep_.insert(id);
        path_.push_back(id);
    }
    void leave() {
        if (path_.size() > kNearDepth) deep_.erase(path_.back());
        path_.pop_back();
    }

    std::string& out_;
    std::vector<const void*> path_;
    std::unordered_set<const void*> deep_;  // the path past kNearDepth
};

}  // namespace

void appendJSON(std::string& out, const Value& v) { Writer(out).value(v); }

std::string Value::toJSON() const {
    std::string out;
    appendJSON(out, *this);
    return out;
}

// ---- JSON reading ---------------------------------------------------------

namespace {

// Builds a value from the parser's events. The values of the open containers are gathered in
// one list, and each container is made at once as it closes, sized for what it holds. An object
// whose keys are those of the last one made of its first key takes that one's key list, key by
// key as they come, and has no keys of its own to gather; the keys of any other object are
// gathered in a second list. The lists are kept from one parse to the next on the thread, so a
// parse allocates little beyond the values.
class ValueBuilder {
public:
    using Json = nlohmann::json;
    static constexpr std::size_t kMaxDepth = 512;

    std::string error;

    ValueBuilder() : scratch_(Scratch::take()) { scratch_.stack.push_back({}); }
    ~ValueBuilder() { Scratch::give(std::move(scratch_)); }
    ValueBuilder(const ValueBuilder&) = delete;
    ValueBuilder& operator=(const ValueBuilder&) = delete;

    // The value read, once the parse has succeeded.
    Value root() { return std::move(scratch_.items.front()); }

    bool null() { return put(Value(nullptr)); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number(double d) { return put(Value(d)); }
    bool number_integer(Json::number_integer_t n) { return number(static_cast<double>(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return number(static_cast<double>(n)); }
    bool number_float(Json::number_float_t d, const Json::string_t&) { return number(d); }
    // Texts are copied at their size: the reader keeps its buffer for the next one.
    bool string(std::string_view s) { return put(arena_.text(s)); }
    bool binary(Json::binary_t& b) { return put(Value::bytes(Bytes(b.begin(), b.end()))); }
    bool start_object(std::size_t) { return open(); }
    // Each member's key comes just before its value. A key of the object's shape takes this
    // step alone, kept in the parser's loop.
    [[gnu::always_inline]] bool key(std::string_view k) {
        Open& o = scratch_.stack.back();
        if (!o.own) {
            const std::size_t i = scratch_.items.size() - o.first;
            if (i == 0) o.like = shapes_[slotOf(k)];
            if (o.like && i < o.like->size() && sameText(o.like->begin()[i].first, k)) return true;
        }
        return ownKey(k);
    }
    bool end_object() {
        const Open& o = scratch_.stack.back();
        Value* values = scratch_.items.data() + o.first;
        const std::size_t n = scratch_.items.size() - o.first;
        Value made = arena_.objectWithRoom(n);
        if (!o.own) {
            if (n > 0) made.asObject().assignLike(*o.like, values, n);
        } else {
            ownObject(made, values, n, o.firstKey);
        }
        return close(std::move(made));
    }
    bool start_array(std::size_t) { return open(); }
    bool end_array() {
        auto& items = scratch_.items;
        const auto first = items.begin() + static_cast<std::ptrdiff_t>(scratch_.stack.back().first);
        Value made = arena_.arrayWithRoom(static_cast<std::size_t>(items.end() - first));
        Array& a = made.asArray();
        for (auto it = first; it != items.end(); ++it) a.push_back(std::move(*it));
        return close(std::move(made));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }

private:
    // An open container (the first entry of the stack holds the root), with where its values
    // start in the gathered list.
    struct Open {
        std::size_t first = 0;
        // Of an object that gathers keys of its own: where they start in their list.
        std::size_t firstKey = 0;
        bool own = false;
        // Of any other object with keys: the object whose first keys are its keys so far.
        const Object* like = nullptr;
    };
    struct Scratch {
        std::vector<Open> stack;
        std::vector<Value> items;            // the values of the open containers
        std::vector<Object::Entry> members;  // the keys of the open objects with keys of their own
        // Every object that was the last of its first key, held until the parse ends: a repeated
        // key may replace it in its parent.
        std::vector<Value> shapes;

        // Lists larger than this are let go of after a parse rather than kept for the next.
        static constexpr std::size_t kKeep = 1 << 14;
        static Scratch& kept() {
            thread_local Scratch s;
            return s;
        }
        static Scratch take() { return std::move(kept()); }
        static void give(Scratch&& s) {
            s.stack.clear();
            s.items.clear();
            s.members.clear();
            s.shapes.clear();
            if (s.items.capacity() > kKeep || s.members.capacity() > kKeep) return;
            kept() = std::move(s);
        }
    };
    Scratch scratch_;
    NodeArena arena_;  // the tree's texts and containers
    // The last object with keys of its own made of each first key (by a hash of its text).
    std::array<const Object*, 32> shapes_{};

    static std::size_t slotOf(std::string_view k) noexcept {
        std::uint64_t h = k.size();
        if (!k.empty())
            h ^= std::uint64_t(static_cast<unsigned char>(k.front())) << 8 |
                 std::uint64_t(static_cast<unsigned char>(k[k.size() / 2])) << 16 |
                 std::uint64_t(static_cast<unsigned char>(k.back())) << 24;
        return (h * 0x9E3779B97F4A7C15ull) >> 59;
    }
    // Keys are short: compared here rather than by a call.
    static bool sameText(const Key& key, std::string_view k) noexcept {
        if (key.size() != k.size()) return false;
        const char* a = key.data();
        for (std::size_t i = 0; i < k.size(); ++i)
            if (a[i] != k[i]) return false;
        return true;
    }

    bool put(Value v) {
        scratch_.items.push_back(std::move(v));
        return true;
    }
    bool open() {
        if (scratch_.stack.size() > kMaxDepth) {
            error = "JSON nested too deeply";
            return false;
        }
        scratch_.stack.push_back({scratch_.items.size()});
        return true;
    }
    // A key gathered by the innermost object; one whose keys so far were its shape's gathers them first.
    [[gnu::noinline]] bool ownKey(std::string_view k) {
        Open& o = scratch_.stack.back();
        if (!o.own) {
            o.own = true;
            o.firstKey = scratch_.members.size();
            const std::size_t n = scratch_.items.size() - o.first;
            for (std::size_t i = 0; i < n; ++i) scratch_.members.emplace_back(o.like->begin()[i].first, Value());
        }
        scratch_.members.emplace_back(Key(k), Value());
        return true;
    }
    // The object `made` of keys of its own takes its members, and its shape is the last of its first key.
    [[gnu::noinline]] void ownObject(Value& made, Value* values, std::size_t n, std::size_t firstKey) {
        Object::Entry* members = scratch_.members.data() + firstKey;
        for (std::size_t i = 0; i < n; ++i) members[i].second = std::move(values[i]);
        const Object*& last = shapes_[slotOf(members[0].first)];
        if (!made.asObject().assignAll(members, n, nullptr, last)) {
            last = &made.asObject();
            scratch_.shapes.push_back(made);
        }
        scratch_.members.resize(firstKey);
    }
    // The innermost container, made of its gathered values, takes their place.
    bool close(Value made) {
        auto& items = scratch_.items;
        items.resize(scratch_.stack.back().first);
        scratch_.stack.pop_back();
        items.push_back(std::move(made));
        return true;
    }
};

// Reads a text of plain JSON into a builder in one pass over its bytes, strings that need no
// unescaping as views of the text. It takes only texts that nlohmann's parser takes and builds
// the tree that parser's events build; it gives up on anything else: any error, a byte order
// mark, a number that does not convert exactly or is out of range, nesting past the builder's
// limit. Each step gives the place past what it read, or null where it gives up.
class Scanner {
public:
    explicit Scanner(ValueBuilder& out) : out_(out) {}

    // Whether the whole text from p to end is one JSON value, read into the builder.
    bool read(const char* p, const char* end);

private:
    // Bytes that may stand in a string as they are: printable ASCII other than '"' and '\'.
    static constexpr std::array<bool, 256> kPlain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x80; ++c) t[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return t;
    }();
    static bool isSpace(char c) {
        return static_cast<unsigned char>(c) <= ' ' && ((1ull << static_cast<unsigned char>(c)) & 0x100002600ull) != 0;
    }
    static bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
    static const char* skipSpace(const char* p, const char* end) {
        while (p != end && isSpace(*p)) ++p;
        return p;
    }
    static const char* digits(const char* p, const char* end) {
        while (p != end && isDigit(*p)) ++p;
        return p;
    }

    // A string from its opening quote.
    const char* text(const char* p, const char* end, std::string_view& out) {
        const char* start = ++p;
        while (p != end && kPlain[static_cast<unsigned char>(*p)]) ++p;
        if (p != end && *p == '"') {
            out = {start, static_cast<std::size_t>(p - start)};
            return p + 1;
        }
        return textRest(start, p, end, out);
    }
    const char* textRest(const char* start, const char* p, const char* end, std::string_view& out);
    const char* escape(const char* p, const char* end);
    static const char* utf8(const char* p, const char* end);
    // A member's key and the colon after it, from the key's opening quote.
    const char* key(const char* p, const char* end) {
        if (p == end || *p != '"') return nullptr;
        std::string_view k;
        if (!(p = text(p, end, k))) return nullptr;
        out_.key(k);
        p = skipSpace(p, end);
        if (p == end || *p != ':') return nullptr;
        return p + 1;
    }
    const char* number(const char* p, const char* end);
    static const char* word(const char* p, const char* end, std::string_view w) {
        if (static_cast<std::size_t>(end - p) < w.size() || std::string_view(p, w.size()) != w) return nullptr;
        return p + w.size();
    }

    ValueBuilder& out_;
    std::string unescaped_;  // the last string read that had escapes
};

bool Scanner::read(const char* p, const char* end) {
    // Whether each open container is an object, the innermost last.
    std::array<bool, ValueBuilder::kMaxDepth> objects;
    std::size_t depth = 0;
    for (;;) {
        // At a value.
        p = skipSpace(p, end);
        if (p == end) return false;
        switch (*p) {
            case '{':
            case '[': {
                const bool object = *p == '{';
                if (depth == objects.size() || !(object ? out_.start_object(0) : out_.start_array(0))) return false;
                objects[depth++] = object;
                p = skipSpace(p + 1, end);
                if (p != end && *p == (object ? '}' : ']')) {
                    ++p;
                    object ? out_.end_object() : out_.end_array();
                    --depth;
                    break;
                }
                if (object && !(p = key(p, end))) return false;
                continue;
            }
            case '"': {
                std::string_view s;
                if (!(p = text(p, end, s))) return false;
                out_.string(s);
                break;
            }
            case 't':
                if (!(p = word(p, end, "true"))) return false;
                out_.boolean(true);
                break;
            case 'f':
                if (!(p = word(p, end, "false"))) return false;
                out_.boolean(false);
                break;
            case 'n':
                if (!(p = word(p, end, "null"))) return false;
                out_.null();
                break;
            default:
                if (!(p = number(p, end))) return false;
                break;
        }
        // After a value: the next one of its container, or the container's end.
        for (;;) {
            p = skipSpace(p, end);
            if (depth == 0) return p == end;
            if (p == end) return false;
            const bool object = objects[depth - 1];
            const char c = *p++;
            if (c == ',') {
                if (object && !(p = key(skipSpace(p, end), end))) return false;
                break;
            }
            if (c != (object ? '}' : ']')) return false;
            object ? out_.end_object() : out_.end_array();
            --depth;
        }
    }
}

// The rest of a string from its first byte that is not plain: escapes, UTF-8 sequences.
const char* Scanner::textRest(const char* start, const char* p, const char* end, std::string_view& out) {
    bool escaped = false;
    const char* run = start;  // the bytes not yet copied to unescaped_, of a string with escapes
    for (;;) {
        if (p == end) return nullptr;
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            if (escaped) {
                unescaped_.append(run, p);
                out = unescaped_;
            } else {
                out = {start, static_cast<std::size_t>(p - start)};
            }
            return p + 1;
        }
        if (c == '\\') {
            if (!escaped) unescaped_.clear();
            escaped = true;
            unescaped_.append(run, p);
            if (!(p = escape(p, end))) return nullptr;
            run = p;
        } else if (c >= 0x80) {
            if (!(p = utf8(p, end))) return nullptr;
        } else {
            return nullptr;  // a control character
        }
        while (p != end && kPlain[static_cast<unsigned char>(*p)]) ++p;
    }
}

// An escape from its backslash, appended to unescaped_.
const char* Scanner::escape(const char* p, const char* end) {
    if (end - p < 2) return nullptr;
    char c;
    switch (p[1]) {
        case '"': c = '"'; break;
        case '\\': c = '\\'; break;
        case '/': c = '/'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'u': {
            // Four hex digits at p + 2; a high surrogate takes the low one of a second escape.
            auto hex4 = [&](const char* h) -> long {
                if (end - h < 4) return -1;
                unsigned v = 0;
                for (int i = 0; i < 4; ++i) {
                    const char d = h[i];
                    unsigned n;
                    if (isDigit(d)) {
                        n = static_cast<unsigned>(d - '0');
                    } else if ((d | 0x20) >= 'a' && (d | 0x20) <= 'f') {
                        n = static_cast<unsigned>((d | 0x20) - 'a' + 10);
                    } else {
                        return -1;
                    }
                    v = v << 4 | n;
                }
                return v;
            };
            long cp = hex4(p + 2);
            if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return nullptr;
            p += 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return nullptr;
                const long low = hex4(p + 2);
                if (low < 0xDC00 || low > 0xDFFF) return nullptr;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                p += 6;
            }
            char u[4];
            std::size_t n;
            if (cp < 0x80) {
                u[0] = static_cast<char>(cp);
                n = 1;
            } else if (cp < 0x800) {
                u[0] = static_cast<char>(0xC0 | cp >> 6);
                u[1] = static_cast<char>(0x80 | (cp & 0x3F));
                n = 2;
            } else if (cp < 0x10000) {
                u[0] = static_cast<char>(0xE0 | cp >> 12);
                u[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
                u[2] = static_cast<char>(0x80 | (cp & 0x3F));
                n = 3;
            } else {
                u[0] = static_cast<char>(0xF0 | cp >> 18);
                u[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
                u[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
                u[3] = static_cast<char>(0x80 | (cp & 0x3F));
                n = 4;
            }
            unescaped_.append(u, n);
            return p;
        }
        default: return nullptr;
    }
    unescaped_ += c;
    return p + 2;
}

// A well-formed UTF-8 sequence of two to four bytes, from its first.
const char* Scanner::utf8(const char* p, const char* end) {
    const auto c = static_cast<unsigned char>(*p);
    // The continuation bytes after the first, and the range of the second.
    std::ptrdiff_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0xC2) {
        return nullptr;
    } else if (c <= 0xDF) {
        n = 1;
    } else if (c <= 0xEF) {
        n = 2;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c <= 0xF4) {
        n = 3;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return nullptr;
    }
    if (end - p <= n) return nullptr;
    const auto second = static_cast<unsigned char>(p[1]);
    if (second < low || second > high) return nullptr;
    for (std::ptrdiff_t i = 2; i <= n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return nullptr;
    return p + n + 1;
}

// A number from its first byte. Integers of up to 18 digits are exact in 64 bits and are
// converted directly, "-0" to +0 as nlohmann's integer; all others by from_chars, which rounds
// correctly as strtod does.
const char* Scanner::number(const char* p, const char* end) {
    const char* start = p;
    const bool minus = *p == '-';
    p += minus;
    const char* first = p;
    std::uint64_t n = 0;
    if (p != end && *p == '0') {
        ++p;
    } else {
        for (; p != end && isDigit(*p); ++p) n = n * 10 + static_cast<unsigned>(*p - '0');
        if (p == first) return nullptr;
    }
    const bool integer = p == end || (*p != '.' && (*p | 0x20) != 'e');
    if (integer && p - first <= 18) {
        const double d = static_cast<double>(n);
        out_.number(minus && n != 0 ? -d : d);
        return p;
    }
    if (p != end && *p == '.') {
        const char* fraction = ++p;
        if ((p = digits(p, end)) == fraction) return nullptr;
    }
    if (p != end && (*p | 0x20) == 'e') {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        const char* exponent = p;
        if ((p = digits(p, end)) == exponent) return nullptr;
    }
    double d;
    const auto [to, ec] = std::from_chars(start, p, d);
    if (ec != std::errc() || to != p || !std::isfinite(d)) return nullptr;
    out_.number(d);
    return p;
}

}  // namespace

std::optional<Value> scanJSON(std::string_view text) {
    ValueBuilder builder;
    if (!Scanner(builder).read(text.data(), text.data() + text.size())) return std::nullopt;
    return builder.root();
}

std::optional<Value> parseJSONByParser(std::string_view text, std::string* error) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const std::exception& e) {
        builder.error = e.what();
    }
    if (!ok) {
        if (error) *error = builder.error.empty() ? "malformed JSON" : builder.error;
        return std::nullopt;
    }
    return builder.root();
}

std::optional<Value> Value::parseJSON(std::string_view text, std::string* error) {
    try {
        if (auto v = scanJSON(text)) return v;
    } catch (const std::exception&) {
        // as any other text the scanner does not read to its end
    }
    return parseJSONByParser(text, error);
}

}  // namespace rt
