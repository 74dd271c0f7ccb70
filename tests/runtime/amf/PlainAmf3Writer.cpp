/*
 * Turns a value tree into AMF3 bytes in one recursive walk. value() writes a marker for each node,
 * and container() then writes either a back reference or the content, which comes back to value()
 * for the parts. Texts, containers and member lists are numbered in the order they first appear,
 * and a reader counts the same way, so whatever takes a number must take it at the same point on
 * both sides. A failure leaves the recursion as an exception that encode() turns into an empty
 * result. Nothing is reset afterwards, so one writer serves one encode() call.
 */
#include "PlainAmf3Writer.h"

#include <bit>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/amf/Amf3Aliases.h"
#include "runtime/amf/Amf3Markers.h"

namespace amftest {
namespace {

using namespace rt;
using namespace rt::amf3;

class PlainWriter {
public:
    std::optional<Bytes> encode(const Value& v, std::string* error) {
        try {
            value(v);
            return std::move(out_);
        } catch (const Failure&) {
            if (error) *error = error_;
            return std::nullopt;
        }
    }

private:
    struct Failure {};
    Bytes out_;
    std::string error_;
    std::unordered_map<std::string, std::uint32_t> texts_;
    std::unordered_map<const void*, std::uint32_t> objects_;
    // Containers whose content is being written right now. A repeat that is found here is a cycle;
    // a repeat that is not is plain sharing.
    std::unordered_set<const void*> open_;
    // Keyed by the alias and the member keys in order. The empty string is the entry of the
    // anonymous form, so that it takes a number like the rest.
    std::unordered_map<std::string, std::uint32_t> traits_;
    std::int64_t anonymousTraits_ = -1;
    // Counted apart from objects_.size(), because a container with one holder takes a number but
    // gets no entry.
    std::uint32_t objectCount_ = 0;
    int depth_ = 0;
    // Members made for class instances, kept so that no container they made dies and leaves its
    // address to another while its number is in the table.
    std::vector<Object> described_;

    [[noreturn]] void fail(const std::string& reason) {
        error_ = reason;
        throw Failure{};
    }

    // Seven bits a byte, high bit set while more follow, except that a fourth byte carries eight
    // bits. 300 is written as 82 2C: 300 >> 7 is 2, and the low seven bits are 0x2C.
    void u29(std::uint32_t v) {
        if (v > kU29Max) fail("amf.tooLarge");
        if (v < 0x80) {
            out_.push_back(static_cast<std::uint8_t>(v));
        } else if (v < 0x4000) {
            out_.push_back(static_cast<std::uint8_t>((v >> 7) | 0x80));
            out_.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else if (v < 0x200000) {
            out_.push_back(static_cast<std::uint8_t>((v >> 14) | 0x80));
            out_.push_back(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
            out_.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else {
            out_.push_back(static_cast<std::uint8_t>((v >> 22) | 0x80));
            out_.push_back(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
            out_.push_back(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
            out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
    }

    void writeDouble(double d) {
        auto bits = std::bit_cast<std::uint64_t>(d);
        for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(bits >> shift));
    }

    // The low bit tells an inline text (1) from a reference (0). "id" is first written as 05 'i'
    // 'd', and again as 00 if it has number 0. The empty text is written inline each time and
    // takes no number.
    void string(std::string_view s) {
        if (s.empty()) {
            out_.push_back(0x01);
            return;
        }
        auto it = texts_.find(std::string(s));
        if (it != texts_.end()) {
            u29(it->second << 1);
            return;
        }
        if (s.size() > (kU29Max >> 1)) fail("amf.tooLarge");
        const auto number = static_cast<std::uint32_t>(texts_.size());
        texts_.emplace(std::string(s), number);
        u29((static_cast<std::uint32_t>(s.size()) << 1) | 1);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // A container with one holder cannot turn up at a second place, so the table lookup is skipped
    // for it.
    static bool heldOnce(const Value& v) { return (v.isArray() || v.isObject()) && v.holders() == 1; }

    // True means a reference was written and the value is done. False means the value has taken
    // the next number and the caller must write its content.
    bool reference(const Value& v) {
        if (heldOnce(v)) {
            ++objectCount_;
            return false;
        }
        auto [it, added] = objects_.emplace(v.identity(), objectCount_);
        if (!added) {
            if (open_.count(v.identity())) fail("amf.circular");
            u29(it->second << 1);
            return true;
        }
        ++objectCount_;
        return false;
    }

    template <class F>
    void container(const Value& v, F&& writeContent) {
        if (reference(v)) return;
        // A container with one holder can be reached again only through that holder, so a cycle
        // through it is caught at a container that has more.
        if (heldOnce(v)) {
            writeContent();
            return;
        }
        open_.insert(v.identity());
        writeContent();
        open_.erase(v.identity());
    }

    void value(const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Undefined:
            case Value::Kind::Function:
                out_.push_back(kUndefined);
                return;
            case Value::Kind::Null:
                out_.push_back(kNull);
                return;
            case Value::Kind::Bool:
                out_.push_back(v.asBool() ? kTrue : kFalse);
                return;
            case Value::Kind::Number: {
                const double d = v.asNumber();
                // NaN fails the comparisons and negative zero is turned away by its sign, so both
                // go out as doubles and keep what an integer would lose.
                if (d >= kIntMin && d <= kIntMax && d == std::trunc(d) && !(d == 0 && std::signbit(d))) {
                    out_.push_back(kInteger);
                    // The mask keeps the low 29 bits of the two's complement form: -1 becomes FF
                    // FF FF FF.
                    u29(static_cast<std::uint32_t>(static_cast<std::int32_t>(d)) & kU29Max);
                } else {
                    out_.push_back(kDouble);
                    writeDouble(d);
                }
                return;
            }
            case Value::Kind::String:
                out_.push_back(kString);
                string(v.asString());
                return;
            case Value::Kind::Date:
                out_.push_back(kDate);
                if (reference(v)) return;
                u29(1);
                writeDouble(v.asDate().ms);
                return;
            case Value::Kind::Bytes: {
                out_.push_back(kByteArray);
                if (reference(v)) return;
                const Bytes& b = v.asBytes();
                if (b.size() > (kU29Max >> 1)) fail("amf.tooLarge");
                u29((static_cast<std::uint32_t>(b.size()) << 1) | 1);
                out_.insert(out_.end(), b.begin(), b.end());
                return;
            }
            default:
                break;
        }
        if (++depth_ > kMaxDepth) fail("amf.tooDeep");
        if (v.isArray()) {
            out_.push_back(kArray);
            container(v, [&] { array(v.asArray()); });
        } else if (v.isObject()) {
            out_.push_back(kObject);
            container(v, [&] {
                // A class key that is not a string or not registered leaves the object anonymous,
                // and the key is then written as an ordinary member.
                const Value* cls = v.asObject().find(Amf3Aliases::CLASS_KEY);
                const bool typed = cls && cls->isString() && Amf3Aliases::isRegistered(cls->asString());
                object(v.asObject(), typed ? cls->asString() : std::string());
            });
        } else {
            const auto& describe = Amf3Aliases::describer();
            std::string alias;
            Object members;
            // The describer runs before the reference check, so an instance met twice is described
            // twice, and the second description is not written.
            if (!describe || !describe(*v.instance(), alias, members)) fail("amf.unwritableInstance");
            out_.push_back(kObject);
            container(v, [&] { object(members, alias); });
            described_.push_back(std::move(members));
        }
        --depth_;
    }

    void array(const Array& a) {
        if (a.size() > (kU29Max >> 1)) fail("amf.tooLarge");
        u29((static_cast<std::uint32_t>(a.size()) << 1) | 1);
        // An empty key ends the part for named members, which is left empty here. Two items start
        // with 05 01.
        out_.push_back(0x01);
        for (const auto& item : a) value(item);
    }

    void object(const Object& o, const std::string& alias) {
        if (alias.empty()) {
            if (anonymousTraits_ >= 0) {
                u29((static_cast<std::uint32_t>(anonymousTraits_) << 2) | 0x01);
            } else {
                // The number is taken from traits_ so that aliased member lists coming later count
                // this one too.
                anonymousTraits_ = static_cast<std::int64_t>(traits_.size());
                traits_.emplace(std::string(), static_cast<std::uint32_t>(traits_.size()));
                u29(0x0B);
                string({});
            }
            for (const auto& [key, v] : o) {
                // The empty text ends the member list, so a member with an empty key would cut it
                // short for a reader.
                if (key.empty()) fail("amf.emptyKey");
                string(key);
                value(v);
            }
            string({});
            return;
        }
        // The zero bytes keep the keys "ab", "c" apart from "a", "bc". Order counts as well, since
        // values are matched to keys by position.
        std::string signature = alias;
        std::size_t count = 0;
        for (const auto& [key, v] : o) {
            if (key == Amf3Aliases::CLASS_KEY) continue;
            signature.push_back('\0');
            signature += key;
            ++count;
        }
        auto it = traits_.find(signature);
        if (it != traits_.end()) {
            u29((it->second << 2) | 0x01);
        } else {
            if (count > (kU29Max >> 4)) fail("amf.tooLarge");
            traits_.emplace(signature, static_cast<std::uint32_t>(traits_.size()));
            u29((static_cast<std::uint32_t>(count) << 4) | 0x03);
            string(alias);
            for (const auto& [key, v] : o)
                if (key != Amf3Aliases::CLASS_KEY) string(key);
        }
        // Must visit the members in the same order, and skip the same key, as the loops that made
        // the signature and wrote the keys.
        for (const auto& [key, v] : o)
            if (key != Amf3Aliases::CLASS_KEY) value(v);
    }
};

}  // namespace

std::optional<Bytes> plainAmf3Encode(const Value& v, std::string* error) {
    return PlainWriter().encode(v, error);
}

}  // namespace amftest
