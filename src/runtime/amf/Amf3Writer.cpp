#include "runtime/amf/Amf3Writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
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
// item kAhead places on is fetched while this one is written. Of an object, its node's first two
// lines, where its count and its first members lie (in the block of a node made with room).
constexpr std::size_t kAhead = 16;

// The node of a container begins with its count of holders, before its members or items.
[[gnu::always_inline]] inline const char* nodeOf(const void* content) {
    return static_cast<const char*>(content) - sizeof(detail::Node);
}

// Always inlined: the compiler takes a prefetch for no effect, and may drop a call made only for one.
[[gnu::always_inline]] inline void prefetch(const Value& v) {
    if (v.isObject()) {
        const char* node = nodeOf(&v.asObject());
        __builtin_prefetch(node);
        __builtin_prefetch(node + 64);
    } else if (v.isArray()) {
        __builtin_prefetch(nodeOf(&v.asArray()));
    }
}

// What scalarIn writes.
bool isScalar(const Value& v) { return v.kind() <= Value::Kind::Number; }

// Needs room for 8 bytes.
std::uint8_t* writeDouble(std::uint8_t* p, double d) {
    auto bits = std::bit_cast<std::uint64_t>(d);
    if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
    std::memcpy(p, &bits, sizeof bits);
    return p + sizeof bits;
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
    end_ = buffer_.data() + buffer_.size();
    bool written = true;
    try {
        const Put p = value(buffer_.data(), v);
        out_.insert(out_.end(), buffer_.data(), p);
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
    end_ = nullptr;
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
Amf3Writer::Put Amf3Writer::grow(Put p, std::size_t n) {
    const auto used = static_cast<std::size_t>(p - buffer_.data());
    buffer_.resize(used + std::max(n, std::clamp(used, kFirstRoom, kRoomStep)));
    end_ = buffer_.data() + buffer_.size();
    return buffer_.data() + used;
}

Amf3Writer::Put Amf3Writer::u29Long(Put p, std::uint32_t v) {
    if (v < 0x4000) {
        p[0] = static_cast<std::uint8_t>((v >> 7) | 0x80);
        p[1] = static_cast<std::uint8_t>(v & 0x7F);
        return p + 2;
    }
    if (v < 0x200000) {
        p[0] = static_cast<std::uint8_t>((v >> 14) | 0x80);
        p[1] = static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80);
        p[2] = static_cast<std::uint8_t>(v & 0x7F);
        return p + 3;
    }
    if (v > kU29Max) fail("amf.tooLarge");
    p[0] = static_cast<std::uint8_t>((v >> 22) | 0x80);
    p[1] = static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80);
    p[2] = static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80);
    p[3] = static_cast<std::uint8_t>(v & 0xFF);
    return p + 4;
}

Amf3Writer::Put Amf3Writer::string(Put p, const char* s, std::size_t n) {
    if (n == 0) {
        p = room(p, 1);
        *p = 0x01;
        return p + 1;
    }
    std::uint32_t number;
    return text(p, s, n, number);
}

// Writes a text that is not empty, or a reference to it.
Amf3Writer::Put Amf3Writer::text(Put p, const char* s, std::size_t n, std::uint32_t& number) {
    const Ends ends = endsOf(s, n);
    const std::size_t mask = texts_.size() - 1;
    std::size_t i = hashText(ends, s, n) & mask;
    for (; texts_[i].number != 0; i = (i + 1) & mask) {
        const TextSlot& t = texts_[i];
        if (t.size == n && t.head == ends.head && t.tail == ends.tail &&
            (n <= 16 || std::memcmp(buffer_.data() + t.at, s, n) == 0)) {
            number = t.number - 1;
            return u29(room(p, 4), number << 1);
        }
    }
    if (n > (kU29Max >> 1)) fail("amf.tooLarge");
    p = u29(room(p, 4 + n), (static_cast<std::uint32_t>(n) << 1) | 1);
    const auto at = static_cast<std::size_t>(p - buffer_.data());
    std::memcpy(p, s, n);
    texts_[i] = {ends.head, ends.tail, static_cast<std::uint32_t>(n), ++textCount_, at};
    number = textCount_ - 1;
    if (std::size_t{textCount_} * 2 > texts_.size()) growTexts();
    return p + n;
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

// Writes a reference to a container written before, or its content while it counts as open.
template <class F>
Amf3Writer::Put Amf3Writer::container(Put p, const Value& v, F&& writeContent) {
    const void* id = v.identity();
    RefSlot& r = refSlot(id);
    if (r.id) {
        if (r.open) fail("amf.circular");
        return u29(p, r.number << 1);
    }
    r = {id, objectCount_++, true};
    ++refCount_;
    p = writeContent(p);
    refSlot(id).open = false;
    return p;
}

[[gnu::always_inline]] inline Amf3Writer::Put Amf3Writer::number(Put p, double d) {
    if (d >= kIntMin && d <= kIntMax) {
        const auto i = static_cast<std::int32_t>(d);
        if (static_cast<double>(i) == d && !(i == 0 && std::signbit(d))) {
            *p = kInteger;
            return u29(p + 1, static_cast<std::uint32_t>(i) & kU29Max);
        }
    }
    *p = kDouble;
    return writeDouble(p + 1, d);
}

// Undefined, null, a boolean or a number.
[[gnu::always_inline]] inline Amf3Writer::Put Amf3Writer::scalarIn(Put p, const Value& v) {
    if (v.isNumber()) return number(p, v.asNumber());
    if (v.isBool()) {
        *p = v.asBool() ? kTrue : kFalse;
    } else {
        *p = v.isNull() ? kNull : kUndefined;
    }
    return p + 1;
}

// An object that no other value holds, whose keys are those remembered at their places and whose
// members are scalars, as most items of a list of records are: written as members() would, without
// its call or a look at the room for each member. Null, with nothing written, for any other object.
[[gnu::always_inline]] inline Amf3Writer::Put Amf3Writer::flatObject(Put p, const Value& v) {
    const Object& o = v.asObject();
    const std::size_t n = o.size();
    // The marker, the traits and the end take 6 bytes at most, a member's key and value 13. An
    // object that needs the buffer to grow is left to object(), so that p stays valid.
    if (n > keyCount_ || anonymousTraits_ < 0 || depth_ >= kMaxDepth ||
        static_cast<std::size_t>(end_ - p) < 6 + 13 * n || v.holders() != 1)
        return nullptr;
    // The members are written as they are looked at, past the end of what is written until the
    // last is found to be of the shape.
    const Put start = p;
    *start = kObject;
    p = u29(start + 1, (static_cast<std::uint32_t>(anonymousTraits_) << 2) | 0x01);
    const auto m = o.begin();
    for (std::size_t i = 0; i < n; ++i) {
        if (!(m[i].first == keys_[i].key) || !isScalar(m[i].second)) return nullptr;
        p = scalarIn(u29(p, keys_[i].number << 1), m[i].second);
    }
    ++objectCount_;
    *p = 0x01;
    assert(static_cast<std::size_t>(p + 1 - start) <= 6 + 13 * n && p < end_);
    return p + 1;
}

// Scalars, most of what a tree holds, are written in place; the rest by calls.
[[gnu::always_inline]] inline Amf3Writer::Put Amf3Writer::valueIn(Put p, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Undefined:
        case Value::Kind::Function:
            *p = kUndefined;
            return p + 1;
        case Value::Kind::Null:
            *p = kNull;
            return p + 1;
        case Value::Kind::Bool:
            *p = v.asBool() ? kTrue : kFalse;
            return p + 1;
        case Value::Kind::Number:
            return number(p, v.asNumber());
        case Value::Kind::String:
            return textValue(p, v);
        case Value::Kind::Date:
        case Value::Kind::Bytes:
            return dateOrBytes(p, v);
        case Value::Kind::Array:
            return array(p, v);
        case Value::Kind::Object:
            return object(p, v);
        case Value::Kind::Instance:
            return instance(p, v);
    }
    return p;
}

Amf3Writer::Put Amf3Writer::textValue(Put p, const Value& v) {
    *p = kString;
    const std::string& s = v.asString();
    return string(p + 1, s.data(), s.size());
}

// A date or byte array written before is a reference to it; else it is numbered and written.
Amf3Writer::Put Amf3Writer::dateOrBytes(Put p, const Value& v) {
    const bool date = v.isDate();
    *p++ = date ? kDate : kByteArray;
    const void* id = v.identity();
    RefSlot& r = refSlot(id);
    if (r.id) return u29(p, r.number << 1);
    r = {id, objectCount_++, false};
    ++refCount_;
    if (date) {
        *p = 0x01;
        return writeDouble(p + 1, v.asDate().ms);
    }
    const Bytes& b = v.asBytes();
    if (b.size() > (kU29Max >> 1)) fail("amf.tooLarge");
    p = u29(room(p, 4 + b.size()), (static_cast<std::uint32_t>(b.size()) << 1) | 1);
    if (!b.empty()) std::memcpy(p, b.data(), b.size());
    return p + b.size();
}

// An array or object that no other value holds is met once in the tree: it takes a number but
// needs no entry in the table, and it cannot hold itself.
Amf3Writer::Put Amf3Writer::array(Put p, const Value& v) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    *p++ = kArray;
    const Array& a = v.asArray();
    if (v.holders() == 1) {
        ++objectCount_;
        p = arrayItems(p, a);
    } else {
        p = container(p, v, [&](Put q) { return arrayItems(q, a); });
    }
    --depth_;
    return p;
}

Amf3Writer::Put Amf3Writer::arrayItems(Put p, const Array& a) {
    const std::size_t n = a.size();
    if (n > (kU29Max >> 1)) fail("amf.tooLarge");
    p = u29(p, (static_cast<std::uint32_t>(n) << 1) | 1);
    *p++ = 0x01;  // no named members
    const Value* item = a.data();
    // The first items are fetched together, rather than each as it is reached.
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i) prefetch(item[i]);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetch(item[i + kAhead]);
        if (item[i].isObject()) {
            if (const Put flat = flatObject(p, item[i])) {
                p = flat;
                continue;
            }
        }
        p = value(p, item[i]);
    }
    return p;
}

// A class instance: written as its alias's typed object, through the describer.
Amf3Writer::Put Amf3Writer::instance(Put p, const Value& v) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    const auto& describe = Amf3Aliases::describer();
    std::string alias;
    Object described;
    if (!describe || !describe(*v.instance(), alias, described)) fail("amf.unwritableInstance");
    *p++ = kObject;
    p = container(p, v, [&](Put q) {
        return alias.empty() ? dynamicMembers(q, described) : typedMembers(q, described, alias);
    });
    described_.push_back(std::move(described));
    --depth_;
    return p;
}

// The traits of anonymous objects: dynamic, no sealed members. One entry serves all of them.
// Needs room for 4 bytes.
Amf3Writer::Put Amf3Writer::anonymousTraits(Put p) {
    if (anonymousTraits_ >= 0) return u29(p, (static_cast<std::uint32_t>(anonymousTraits_) << 2) | 0x01);
    anonymousTraits_ = traitCount_++;
    p[0] = 0x0B;  // dynamic traits, no sealed members
    p[1] = 0x01;  // and no class name
    return p + 2;
}

Amf3Writer::Put Amf3Writer::sharedMembers(Put p, const Object& o) { return members(p, o); }

// An object's traits and members, after its marker (with room for 8 bytes).
[[gnu::always_inline]] inline Amf3Writer::Put Amf3Writer::members(Put p, const Object& o) {
    const std::size_t n = o.size();
    const auto m = o.begin();
    if (n <= keyCount_) {
        // Shaped as objects before it: each key is the one remembered at its place. None of them
        // is CLASS_KEY, which is never remembered, so the object is anonymous. The numbers are
        // taken first, as the members' own objects change what is remembered.
        std::array<std::uint32_t, std::tuple_size_v<decltype(keys_)>> numbers;
        std::size_t i = 0;
        for (; i < n && m[i].first == keys_[i].key; ++i) numbers[i] = keys_[i].number;
        if (i == n) {
            p = anonymousTraits(p);
            for (i = 0; i < n; ++i) p = valueIn(u29(room(p, 20), numbers[i] << 1), m[i].second);
            p = room(p, 1);
            *p = 0x01;
            return p + 1;
        }
    }
    const Value* cls = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (m[i].first == Amf3Aliases::CLASS_KEY) {
            cls = &m[i].second;
            break;
        }
    }
    if (cls && cls->isString() && !cls->asString().empty() && Amf3Aliases::isRegistered(cls->asString()))
        return typedMembers(p, o, cls->asString());
    return dynamicMembers(p, o);
}

Amf3Writer::Put Amf3Writer::object(Put p, const Value& v) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    *p++ = kObject;
    const Object& o = v.asObject();
    if (v.holders() == 1) {
        ++objectCount_;
        p = members(p, o);
    } else {
        p = container(p, v, [&](Put q) { return sharedMembers(q, o); });
    }
    --depth_;
    return p;
}

// Anonymous: after the traits, each key and its value, and an empty key to end them.
Amf3Writer::Put Amf3Writer::dynamicMembers(Put p, const Object& o) {
    // Objects of other shapes are fewer, and hold the containers: theirs are fetched while the
    // members before them are written.
    for (const auto& [key, member] : o) prefetch(member);
    p = anonymousTraits(p);
    std::size_t at = 0;
    for (const auto& [key, member] : o) {
        if (at < keyCount_ && key == keys_[at].key) {
            p = u29(room(p, 4), keys_[at].number << 1);
        } else {
            if (key.empty()) fail("amf.emptyKey");
            std::uint32_t number;
            p = text(p, key.data(), key.size(), number);
            // Remembered where every place before holds a key, so that a shape found in full
            // never meets an empty place.
            if (at < keys_.size() && at <= keyCount_ && key != Amf3Aliases::CLASS_KEY) {
                keys_[at] = {key, number};
                keyCount_ = std::max(keyCount_, static_cast<std::uint32_t>(at + 1));
            }
        }
        ++at;
        p = value(p, member);
    }
    p = room(p, 1);
    *p = 0x01;
    return p + 1;
}

// Typed: sealed members in their order. Traits are shared by the same alias and member list.
Amf3Writer::Put Amf3Writer::typedMembers(Put p, const Object& o, const std::string& alias) {
    signature_ = alias;
    std::size_t count = 0;
    for (const auto& [key, member] : o) {
        if (key == Amf3Aliases::CLASS_KEY) continue;
        signature_.push_back('\0');
        signature_ += key.view();
        ++count;
    }
    auto it = traits_.find(signature_);
    if (it != traits_.end()) {
        p = u29(p, (it->second << 2) | 0x01);
    } else {
        if (count > (kU29Max >> 4)) fail("amf.tooLarge");
        traits_.emplace(signature_, traitCount_++);
        p = u29(p, (static_cast<std::uint32_t>(count) << 4) | 0x03);
        p = string(p, alias.data(), alias.size());
        for (const auto& [key, member] : o)
            if (key != Amf3Aliases::CLASS_KEY) p = string(p, key.data(), key.size());
    }
    for (const auto& [key, member] : o)
        if (key != Amf3Aliases::CLASS_KEY) p = value(p, member);
    return p;
}

}  // namespace rt
