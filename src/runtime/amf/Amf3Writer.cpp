#include "runtime/amf/Amf3Writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "runtime/amf/Amf3Aliases.h"
#include "runtime/amf/Amf3Markers.h"

namespace rt {

using namespace amf3;

namespace {

constexpr std::size_t kFirstSlots = 64;
// The buffer is sized in steps of kFirstRoom up to kRoomStep bytes.
constexpr std::size_t kFirstRoom = 256;
constexpr std::size_t kRoomStep = 16 * 1024;
// A buffer up to this size is kept by the thread for its next write. A large value is then
// written to memory already in use, and only its copy at its own size takes fresh memory (which
// the system clears page by page).
constexpr std::size_t kKeptBuffer = 8 * 1024 * 1024;

Bytes& keptBuffer() {
    thread_local Bytes kept;
    return kept;
}

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

// The first and last 8 bytes of a text that is not empty; a text of up to 16 bytes is all in them
// (with its size).
struct Ends {
    std::uint64_t head;
    std::uint64_t tail;
};

Ends endsOf(const char* s, std::size_t n) {
    if (n >= 8) return {load64(s), load64(s + n - 8)};
    if (n >= 4) return {load32(s), load32(s + n - 4)};
    return {(std::uint64_t{static_cast<std::uint8_t>(s[0])} << 16) |
                (std::uint64_t{static_cast<std::uint8_t>(s[n >> 1])} << 8) |
                static_cast<std::uint8_t>(s[n - 1]),
            0};
}

constexpr std::uint64_t kHash0 = 0xa0761d6478bd642full, kHash1 = 0xe7037ed1a0b428dbull;

[[gnu::noinline]] std::uint64_t hashLongText(Ends e, const char* s, std::size_t n) {
    std::uint64_t seed = kHash0 ^ n;
    for (std::size_t i = 8; i + 8 < n; i += 16)
        seed = mix(load64(s + i) ^ kHash1, load64(s + std::min(i + 8, n - 8)) ^ seed);
    return mix(e.head ^ kHash1, e.tail ^ seed);
}

// A hash of a text: its ends mixed with the words between them, if any.
std::uint64_t hashText(Ends e, const char* s, std::size_t n) {
    if (n > 16) return hashLongText(e, s, n);
    return mix(e.head ^ kHash1, e.tail ^ kHash0 ^ n);
}

// Nodes lie far apart in memory, and writing a tree waits mostly on fetching them: an array's
// item kAhead places on is fetched while this one is written.
constexpr std::size_t kAhead = 8;

void prefetch(const Value& v) {
    if (v.isObject()) {
        // The node, and the members that follow it in its block.
        const auto* node = reinterpret_cast<const char*>(&v.asObject());
        __builtin_prefetch(node);
        __builtin_prefetch(node + 64);
    } else if (v.isArray()) {
        __builtin_prefetch(&v.asArray());
    }
}

std::size_t hashPointer(const void* p) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) * 0x9e3779b97f4a7c15ull) >> 32);
}

}  // namespace

bool Amf3Writer::write(const Value& v) {
    texts_.assign(kFirstSlots, TextSlot{});
    textCount_ = 0;
    refs_.clear();
    refCount_ = 0;
    objectCount_ = 0;
    traits_.clear();
    traitCount_ = 0;
    anonymousTraits_ = -1;
    depth_ = 0;
    error_.clear();
    buffer_ = std::move(keptBuffer());
    if (buffer_.size() < kFirstRoom) buffer_.resize(kFirstRoom);
    put_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
    bool written = true;
    try {
        value(v);
        out_.insert(out_.end(), buffer_.data(), put_);
    } catch (const Failure&) {
        written = false;
    } catch (...) {
        release();
        throw;
    }
    release();
    return written;
}

// Lets go of what the tree and the describer lent.
void Amf3Writer::release() {
    if (buffer_.size() <= kKeptBuffer) keptBuffer() = std::move(buffer_);
    buffer_ = Bytes();
    put_ = end_ = nullptr;
    for (std::uint32_t i = 0; i < keyCount_; ++i) keys_[i].key = Key();
    keyCount_ = 0;
    described_.clear();
}

std::optional<Bytes> Amf3Writer::encode(const Value& v, std::string* error) {
    Amf3Writer w;
    if (!w.write(v)) {
        if (error) *error = w.error_;
        return std::nullopt;
    }
    return w.take();
}

void Amf3Writer::fail(const std::string& reason) {
    error_ = reason;
    throw Failure{};
}

// Room for n more bytes, and some. The buffer is sized a step at a time, so that only what is
// about to be written is cleared; its storage still grows geometrically.
void Amf3Writer::grow(std::size_t n) {
    const auto used = static_cast<std::size_t>(put_ - buffer_.data());
    buffer_.resize(used + std::max(n, std::clamp(used, kFirstRoom, kRoomStep)));
    put_ = buffer_.data() + used;
    end_ = buffer_.data() + buffer_.size();
}

void Amf3Writer::u29Long(std::uint32_t v) {
    if (v < 0x4000) {
        put_[0] = static_cast<std::uint8_t>((v >> 7) | 0x80);
        put_[1] = static_cast<std::uint8_t>(v & 0x7F);
        put_ += 2;
    } else if (v < 0x200000) {
        put_[0] = static_cast<std::uint8_t>((v >> 14) | 0x80);
        put_[1] = static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80);
        put_[2] = static_cast<std::uint8_t>(v & 0x7F);
        put_ += 3;
    } else {
        if (v > kU29Max) fail("amf.tooLarge");
        put_[0] = static_cast<std::uint8_t>((v >> 22) | 0x80);
        put_[1] = static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80);
        put_[2] = static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80);
        put_[3] = static_cast<std::uint8_t>(v & 0xFF);
        put_ += 4;
    }
}

// Needs room for 8 bytes.
void Amf3Writer::writeDouble(double d) {
    auto bits = std::bit_cast<std::uint64_t>(d);
    if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
    std::memcpy(put_, &bits, sizeof bits);
    put_ += sizeof bits;
}

void Amf3Writer::string(const char* s, std::size_t n) {
    if (n == 0) {
        room(1);
        *put_++ = 0x01;
        return;
    }
    text(s, n);
}

// Writes a text that is not empty, or a reference to it; gives its number.
std::uint32_t Amf3Writer::text(const char* s, std::size_t n) {
    const Ends ends = endsOf(s, n);
    const std::size_t mask = texts_.size() - 1;
    std::size_t i = hashText(ends, s, n) & mask;
    for (; texts_[i].number != 0; i = (i + 1) & mask) {
        const TextSlot& t = texts_[i];
        if (t.size == n && t.head == ends.head && t.tail == ends.tail &&
            (n <= 16 || std::memcmp(buffer_.data() + t.at, s, n) == 0)) {
            room(4);
            u29((t.number - 1) << 1);
            return t.number - 1;
        }
    }
    if (n > (kU29Max >> 1)) fail("amf.tooLarge");
    room(4 + n);
    u29((static_cast<std::uint32_t>(n) << 1) | 1);
    const auto at = static_cast<std::size_t>(put_ - buffer_.data());
    std::memcpy(put_, s, n);
    put_ += n;
    texts_[i] = {ends.head, ends.tail, static_cast<std::uint32_t>(n), ++textCount_, at};
    if (std::size_t{textCount_} * 2 > texts_.size()) growTexts();
    return textCount_ - 1;
}

void Amf3Writer::growTexts() {
    std::vector<TextSlot> old(texts_.size() * 2);
    old.swap(texts_);
    const std::size_t mask = texts_.size() - 1;
    for (const TextSlot& t : old) {
        if (t.number == 0) continue;
        const char* s = reinterpret_cast<const char*>(buffer_.data() + t.at);
        std::size_t i = hashText({t.head, t.tail}, s, t.size) & mask;
        while (texts_[i].number != 0) i = (i + 1) & mask;
        texts_[i] = t;
    }
}

// The slot of a container, date or byte array: its own, or the free one it would take.
Amf3Writer::RefSlot& Amf3Writer::refSlot(const void* id) {
    if ((std::size_t{refCount_} + 1) * 2 > refs_.size()) growRefs();
    const std::size_t mask = refs_.size() - 1;
    for (std::size_t i = hashPointer(id) & mask;; i = (i + 1) & mask)
        if (refs_[i].id == id || refs_[i].id == nullptr) return refs_[i];
}

void Amf3Writer::growRefs() {
    std::vector<RefSlot> old(std::max(refs_.size() * 2, kFirstSlots), RefSlot{nullptr, 0, false});
    old.swap(refs_);
    const std::size_t mask = refs_.size() - 1;
    for (const RefSlot& r : old) {
        if (!r.id) continue;
        std::size_t i = hashPointer(r.id) & mask;
        while (refs_[i].id) i = (i + 1) & mask;
        refs_[i] = r;
    }
}

// Writes a reference to a date or byte array written before, else numbers it.
bool Amf3Writer::reference(const Value& v) {
    const void* id = v.identity();
    RefSlot& r = refSlot(id);
    if (r.id) {
        u29(r.number << 1);
        return true;
    }
    r = {id, objectCount_++, false};
    ++refCount_;
    return false;
}

// Writes a reference to a container written before, or its content while it counts as open. An
// array or object that no other value holds is met once in the tree: it takes a number but needs
// no entry, and it cannot hold itself.
template <class F>
void Amf3Writer::container(const Value& v, bool once, F&& writeContent) {
    if (once) {
        ++objectCount_;
        writeContent();
        return;
    }
    const void* id = v.identity();
    RefSlot& r = refSlot(id);
    if (r.id) {
        if (r.open) fail("amf.circular");
        u29(r.number << 1);
        return;
    }
    r = {id, objectCount_++, true};
    ++refCount_;
    writeContent();
    refSlot(id).open = false;
}

// Scalars, most of what a tree holds, are written in place; the rest by more().
inline void Amf3Writer::value(const Value& v) {
    room(16);
    switch (v.kind()) {
        case Value::Kind::Undefined:
        case Value::Kind::Function:
            *put_++ = kUndefined;
            return;
        case Value::Kind::Null:
            *put_++ = kNull;
            return;
        case Value::Kind::Bool:
            *put_++ = v.asBool() ? kTrue : kFalse;
            return;
        case Value::Kind::Number: {
            const double d = v.asNumber();
            if (d >= kIntMin && d <= kIntMax) {
                const auto i = static_cast<std::int32_t>(d);
                if (static_cast<double>(i) == d && !(i == 0 && std::signbit(d))) {
                    *put_++ = kInteger;
                    u29(static_cast<std::uint32_t>(i) & kU29Max);
                    return;
                }
            }
            *put_++ = kDouble;
            writeDouble(d);
            return;
        }
        default:
            more(v);
    }
}

// Needs room for 16 bytes.
void Amf3Writer::more(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::String: {
            *put_++ = kString;
            const std::string& s = v.asString();
            string(s.data(), s.size());
            return;
        }
        case Value::Kind::Date:
            *put_++ = kDate;
            if (reference(v)) return;
            *put_++ = 0x01;
            writeDouble(v.asDate().ms);
            return;
        case Value::Kind::Bytes: {
            *put_++ = kByteArray;
            if (reference(v)) return;
            const Bytes& b = v.asBytes();
            if (b.size() > (kU29Max >> 1)) fail("amf.tooLarge");
            room(4 + b.size());
            u29((static_cast<std::uint32_t>(b.size()) << 1) | 1);
            if (!b.empty()) std::memcpy(put_, b.data(), b.size());
            put_ += b.size();
            return;
        }
        case Value::Kind::Array:
            array(v);
            return;
        case Value::Kind::Object:
            object(v);
            return;
        case Value::Kind::Instance:
            instance(v);
            return;
        default:
            return;  // scalars, written by value()
    }
}

void Amf3Writer::array(const Value& v) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    *put_++ = kArray;
    container(v, v.holders() == 1, [&] {
        const Array& a = v.asArray();
        if (a.size() > (kU29Max >> 1)) fail("amf.tooLarge");
        u29((static_cast<std::uint32_t>(a.size()) << 1) | 1);
        *put_++ = 0x01;  // no named members
        const std::size_t n = a.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) prefetch(a[i + kAhead]);
            value(a[i]);
        }
    });
    --depth_;
}

void Amf3Writer::object(const Value& v) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    *put_++ = kObject;
    container(v, v.holders() == 1, [&] {
        const Object& o = v.asObject();
        const Value* cls = nullptr;
        for (const auto& [key, member] : o) {
            if (key == Amf3Aliases::CLASS_KEY) {
                cls = &member;
                break;
            }
        }
        const bool typed = cls && cls->isString() && Amf3Aliases::isRegistered(cls->asString());
        members(o, typed ? &cls->asString() : nullptr);
    });
    --depth_;
}

// A class instance: written as its alias's typed object, through the describer.
void Amf3Writer::instance(const Value& v) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    const auto& describe = Amf3Aliases::describer();
    std::string alias;
    Object described;
    if (!describe || !describe(*v.instance(), alias, described)) fail("amf.unwritableInstance");
    *put_++ = kObject;
    container(v, false, [&] { members(described, &alias); });
    described_.push_back(std::move(described));
    --depth_;
}

// An object's traits and members, after its marker (with room for 8 bytes).
void Amf3Writer::members(const Object& o, const std::string* alias) {
    if (!alias || alias->empty()) {
        // Anonymous: dynamic, no sealed members; one traits entry serves all of them.
        if (anonymousTraits_ >= 0) {
            u29((static_cast<std::uint32_t>(anonymousTraits_) << 2) | 0x01);
        } else {
            anonymousTraits_ = traitCount_++;
            put_[0] = 0x0B;  // dynamic traits, no sealed members
            put_[1] = 0x01;  // and no class name
            put_ += 2;
        }
        std::size_t at = 0;
        for (const auto& [key, member] : o) {
            if (at < keyCount_ && key == keys_[at].key) {
                room(4);
                u29(keys_[at].number << 1);
            } else {
                if (key.empty()) fail("amf.emptyKey");
                const std::uint32_t number = text(key.data(), key.size());
                if (at < keys_.size()) {
                    keys_[at] = {key, number};
                    keyCount_ = std::max(keyCount_, static_cast<std::uint32_t>(at + 1));
                }
            }
            ++at;
            value(member);
        }
        room(1);
        *put_++ = 0x01;
        return;
    }
    // Typed: sealed members in their order. Traits are shared by the same alias and member list.
    signature_ = *alias;
    std::size_t count = 0;
    for (const auto& [key, member] : o) {
        if (key == Amf3Aliases::CLASS_KEY) continue;
        signature_.push_back('\0');
        signature_ += key.view();
        ++count;
    }
    auto it = traits_.find(signature_);
    if (it != traits_.end()) {
        u29((it->second << 2) | 0x01);
    } else {
        if (count > (kU29Max >> 4)) fail("amf.tooLarge");
        traits_.emplace(signature_, traitCount_++);
        u29((static_cast<std::uint32_t>(count) << 4) | 0x03);
        string(alias->data(), alias->size());
        for (const auto& [key, member] : o)
            if (key != Amf3Aliases::CLASS_KEY) string(key.data(), key.size());
    }
    for (const auto& [key, member] : o)
        if (key != Amf3Aliases::CLASS_KEY) value(member);
}

}  // namespace rt
