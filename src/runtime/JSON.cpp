#include "runtime/JSON.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace rt {

// ---- JSON writing ---------------------------------------------------------

namespace {

void quote(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void writeJSON(std::string& out, const Value& v, std::unordered_set<const void*>& seen) {
    using K = Value::Kind;
    switch (v.kind()) {
        case K::Undefined:
        case K::Null:
        case K::Function: out += "null"; return;
        case K::Bool: out += v.asBool() ? "true" : "false"; return;
        case K::Number: {
            double d = v.asNumber();
            out += std::isfinite(d) ? numberToString(d) : "null";
            return;
        }
        case K::String: quote(out, v.asString()); return;
        case K::Date: out += numberToString(v.asDate().ms); return;
        case K::Bytes:
        case K::Instance: quote(out, v.toString()); return;
        case K::Array: {
            if (!seen.insert(v.identity()).second) throw std::runtime_error("Converting circular structure to JSON");
            out += '[';
            bool first = true;
            for (const Value& e : v.asArray()) {
                if (!first) out += ',';
                first = false;
                writeJSON(out, e, seen);
            }
            out += ']';
            seen.erase(v.identity());
            return;
        }
        case K::Object: {
            if (!seen.insert(v.identity()).second) throw std::runtime_error("Converting circular structure to JSON");
            out += '{';
            bool first = true;
            for (const auto& [k, e] : v.asObject()) {
                if (e.isUndefined() || e.isFunction()) continue;
                if (!first) out += ',';
                first = false;
                quote(out, k);
                out += ':';
                writeJSON(out, e, seen);
            }
            out += '}';
            seen.erase(v.identity());
            return;
        }
    }
}

}  // namespace

void appendJSON(std::string& out, const Value& v) {
    std::unordered_set<const void*> seen;
    writeJSON(out, v, seen);
}

std::string Value::toJSON() const {
    std::string out;
    appendJSON(out, *this);
    return out;
}

// ---- JSON reading ---------------------------------------------------------

namespace {

class ValueSax : public nlohmann::json_sax<nlohmann::json> {
public:
    Value root;
    std::string error;

    bool null() override { return put(Value(nullptr)); }
    bool boolean(bool b) override { return put(Value(b)); }
    bool number_integer(number_integer_t n) override { return put(Value(static_cast<double>(n))); }
    bool number_unsigned(number_unsigned_t n) override { return put(Value(static_cast<double>(n))); }
    bool number_float(number_float_t d, const string_t&) override { return put(Value(d)); }
    bool string(string_t& s) override { return put(Value(std::move(s))); }
    bool binary(binary_t& b) override { return put(Value::bytes(Bytes(b.begin(), b.end()))); }
    bool start_object(std::size_t) override { return open(Value(Object())); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array())); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

private:
    static constexpr std::size_t kMaxDepth = 512;
    // The open containers, innermost last: an array or an object (the other is null), with
    // where its items start in the gathered lists. Each container is sized once, as it closes.
    struct Open {
        Array* array;
        Object* object;
        std::size_t first;
    };
    std::vector<Open> stack_;
    std::vector<Value> items_;             // of the open arrays
    std::vector<Object::Entry> members_;   // of the open objects
    std::string key_;  // each member's key comes just before its value

    bool put(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (stack_.back().array) {
            items_.push_back(std::move(v));
        } else {
            members_.emplace_back(std::move(key_), std::move(v));
        }
        return true;
    }
    bool open(Value v) {
        if (stack_.size() >= kMaxDepth) {
            error = "JSON nested too deeply";
            return false;
        }
        Open o{v.isArray() ? &v.asArray() : nullptr, v.isObject() ? &v.asObject() : nullptr, 0};
        put(std::move(v));  // the container itself stays where it is, in its node
        o.first = o.array ? items_.size() : members_.size();
        stack_.push_back(o);
        return true;
    }
    bool close() {
        const Open o = stack_.back();
        stack_.pop_back();
        if (o.array) {
            o.array->reserve(items_.size() - o.first);
            for (std::size_t i = o.first; i < items_.size(); ++i) o.array->push_back(std::move(items_[i]));
            items_.resize(o.first);
        } else {
            o.object->reserve(members_.size() - o.first);
            for (std::size_t i = o.first; i < members_.size(); ++i)
                o.object->assign(std::move(members_[i].first), std::move(members_[i].second));
            members_.resize(o.first);
        }
        return true;
    }
};

}  // namespace

std::optional<Value> Value::parseJSON(std::string_view text, std::string* error) {
    ValueSax sax;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& e) {
        sax.error = e.what();
    }
    if (!ok) {
        if (error) *error = sax.error.empty() ? "malformed JSON" : sax.error;
        return std::nullopt;
    }
    return sax.root;
}

// ---- Numbers --------------------------------------------------------------

std::string numberToString(double n) {
    if (std::isnan(n)) return "NaN";
    if (n == 0) return "0";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Shortest round-trip digits, read off the scientific form "d.ddde±x".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp10 = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    const int k = static_cast<int>(digits.size());
    const int pos = exp10 + 1;  // the decimal point sits after `pos` digits
    std::string out = n < 0 ? "-" : "";
    if (k <= pos && pos <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(pos - k), '0');
    } else if (0 < pos && pos <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(pos));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(pos));
    } else if (-6 < pos && pos <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-pos), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += pos - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(pos - 1));
    }
    return out;
}

}  // namespace rt
