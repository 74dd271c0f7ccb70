#include "runtime/amf/Amf3Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/amf/Amf3Aliases.h"
#include "runtime/amf/Amf3Markers.h"

namespace rt {

using namespace amf3;

namespace {

Key keyText(const Value& key) { return key.isString() ? Key::ofText(key) : Key(key.toString()); }

}  // namespace

Amf3Reader::Amf3Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

std::optional<Value> Amf3Reader::read() { return readOne(false); }

std::optional<Value> Amf3Reader::readOne(bool whole) {
    strings_.clear();
    objects_.clear();
    dropped_.clear();
    traits_.clear();
    members_.clear();
    error_.clear();
    depth_ = 0;
    nodes_ = 0;
    height_ = 0;
    nodeBudget_ = 65536 + 16 * std::uint64_t(remaining());
    // Texts read through references may repeat a long text; their total is capped in proportion
    // to the input so that a small document cannot claim unbounded memory.
    stringBudget_ = 16 * 1024 * 1024 + 32 * remaining();
    const std::size_t start = pos_;
    try {
        Value v = value();
        if (whole && !atEnd()) fail("amf.trailingBytes");
        objects_.clear();
        dropped_.clear();
        strings_.clear();
        arena_.finish();
        return v;
    } catch (const Failure&) {
        objects_.clear();
        dropped_.clear();
        strings_.clear();
        members_.clear();
        arena_.finish();
        pos_ = start;
        return std::nullopt;
    }
}

std::optional<Value> Amf3Reader::decode(const std::uint8_t* data, std::size_t size, std::string* error) {
    Amf3Reader reader(data, size);
    auto v = reader.readOne(true);
    if (!v && error) *error = reader.error_;
    return v;
}

void Amf3Reader::fail(const std::string& reason) {
    error_ = reason + " at byte " + std::to_string(pos_);
    throw Failure{};
}

void Amf3Reader::need(std::size_t n) {
    if (remaining() < n) [[unlikely]]
        fail("amf.truncated");
}

inline std::uint8_t Amf3Reader::byte() {
    need(1);
    return data_[pos_++];
}

inline std::uint32_t Amf3Reader::u29() {
    if (remaining() >= 4) [[likely]] {
        // No bounds to check byte by byte: the longest form fits.
        const std::uint8_t* p = data_ + pos_;
        if (p[0] < 0x80) {
            pos_ += 1;
            return p[0];
        }
        if (p[1] < 0x80) {
            pos_ += 2;
            return (std::uint32_t(p[0] & 0x7F) << 7) | p[1];
        }
        if (p[2] < 0x80) {
            pos_ += 3;
            return (std::uint32_t(p[0] & 0x7F) << 14) | (std::uint32_t(p[1] & 0x7F) << 7) | p[2];
        }
        pos_ += 4;
        return (std::uint32_t(p[0] & 0x7F) << 22) | (std::uint32_t(p[1] & 0x7F) << 15) |
               (std::uint32_t(p[2] & 0x7F) << 8) | p[3];
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t b = byte();
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
    }
    return (v << 8) | byte();
}

double Amf3Reader::readDouble() {
    need(8);
    std::uint64_t bits;
    std::memcpy(&bits, data_ + pos_, 8);
    pos_ += 8;
    if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
    return std::bit_cast<double>(bits);
}

// The count of an inline header; each element takes at least `minBytesEach` bytes, so a count
// beyond what the input can hold is refused before anything is allocated.
std::uint32_t Amf3Reader::readCount(std::uint32_t header, std::size_t minBytesEach) {
    std::uint32_t n = header >> 1;
    if (minBytesEach > 0 && n > remaining() / minBytesEach) fail("amf.truncated");
    return n;
}

inline const Amf3Reader::Text& Amf3Reader::readText() {
    std::uint32_t h = u29();
    if (!(h & 1)) {
        std::uint32_t index = h >> 1;
        if (index >= strings_.size()) fail("amf.badStringReference");
        const Text& s = strings_[index];
        if (s.key.size() > stringBudget_) fail("amf.tooLarge");
        stringBudget_ -= s.key.size();
        return s;
    }
    std::uint32_t len = readCount(h, 1);
    return len == 0 ? emptyText_ : newText(len);
}

const Amf3Reader::Text& Amf3Reader::newText(std::uint32_t length) {
    Value text = arena_.text(std::string_view(reinterpret_cast<const char*>(data_ + pos_), length));
    pos_ += length;
    Key key = Key::ofText(text);
    return strings_.emplace_back(Text{std::move(text), std::move(key)});
}

Value Amf3Reader::objectRef(std::uint32_t header) {
    std::uint32_t index = header >> 1;
    if (index >= objects_.size()) fail("amf.badObjectReference");
    const Ref& e = objects_[index];
    if (e.open) fail("amf.circularReference");
    countNodes(e.nodes);
    height_ = e.height;
    Value v(static_cast<Value::Kind>(e.kind), e.node);
    if (v.holdsNode() && e.node) e.node->refs.fetch_add(1, std::memory_order_relaxed);
    return v;
}

void Amf3Reader::countNodes(std::uint64_t n) {
    nodes_ += n;
    if (nodes_ > nodeBudget_) fail("amf.tooLarge");
}

std::size_t Amf3Reader::opened(const Value& v) {
    Ref& r = objects_.emplace_back();
    r.node = v.node_;
    r.kind = static_cast<std::uint64_t>(v.kind_);
    return objects_.size() - 1;
}

void Amf3Reader::keep(Value v) {
    if (!v.isPrimitive()) dropped_.push_back(std::move(v));
}

void Amf3Reader::setMember(Object& o, Key key, Value v) { keep(o.assign(std::move(key), std::move(v))); }

Value Amf3Reader::member(std::uint32_t& height) {
    Value v = value();
    height = std::max(height, height_ + 1);
    return v;
}

void Amf3Reader::closed(std::size_t index, std::uint64_t nodesBefore, std::uint32_t height) {
    if (height > static_cast<std::uint32_t>(kMaxDepth)) fail("amf.tooDeep");
    Ref& r = objects_[index];
    r.nodes = nodes_ - nodesBefore;
    r.height = height;
    r.open = false;
    height_ = height;
}

Value Amf3Reader::value() {
    std::uint8_t marker = byte();
    countNodes(1);  // a reference adds what lies below the container it names
    height_ = 0;
    switch (marker) {
        case kUndefined:
            return Value::undefined();
        case kNull:
            return Value::null();
        case kFalse:
            return false;
        case kTrue:
            return true;
        case kInteger: {
            std::uint32_t v = u29();
            if (v & 0x10000000) return static_cast<double>(static_cast<std::int32_t>(v | 0xE0000000u));
            return static_cast<double>(v);
        }
        case kDouble:
            return readDouble();
        case kString:
            return readString();
        case kDate:
            return readDate();
        case kXmlDocument:
        case kXml:
            fail("amf.unsupported.xml");
        default:
            break;
    }
    return container(marker);
}

Value Amf3Reader::container(std::uint8_t marker) {
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    Value v;
    switch (marker) {
        case kArray:
            v = readArray();
            break;
        case kObject:
            v = readObject();
            break;
        case kByteArray:
            v = readBytes();
            break;
        case kVectorInt:
        case kVectorUint:
        case kVectorDouble:
        case kVectorObject:
            v = readVector(marker);
            break;
        case kDictionary:
            v = readDictionary();
            break;
        default:
            fail("amf.badMarker");
    }
    --depth_;
    return v;
}

Value Amf3Reader::readDate() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    Value d = Value::date(readDouble());
    closed(opened(d), nodes_, 0);
    return d;
}

Value Amf3Reader::readArray() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    std::uint32_t dense = readCount(h, 1);
    const Text* key = &readText();
    const std::uint64_t before = nodes_;
    std::uint32_t height = 1;
    if (key->key.empty()) {
        Value result = arena_.array();
        Array& items = result.asArray();
        items.reserve(dense);
        const std::size_t index = opened(result);
        for (std::uint32_t i = 0; i < dense; ++i) items.push_back(member(height));
        closed(index, before, height);
        return result;
    }
    // An array with named members: an object of the names, then the indices.
    Value result = arena_.objectWithRoom(0);
    Object& obj = result.asObject();
    const std::size_t index = opened(result);
    while (!key->key.empty()) {
        Key name = key->key;  // reading the value may move the table
        Value v = member(height);
        setMember(obj, std::move(name), std::move(v));
        key = &readText();
    }
    for (std::uint32_t i = 0; i < dense; ++i) {
        Value v = member(height);
        setMember(obj, std::to_string(i), std::move(v));
    }
    closed(index, before, height);
    return result;
}

Value Amf3Reader::readObject() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    std::size_t traitsIndex = 0;
    if (!(h & 2)) {
        traitsIndex = h >> 2;
        if (traitsIndex >= traits_.size()) fail("amf.badTraitsReference");
    } else {
        if (h & 4) fail("amf.unsupported.externalizable");
        Traits t;
        t.dynamic = (h & 8) != 0;
        std::uint32_t count = h >> 4;
        if (count > remaining()) fail("amf.truncated");
        t.className = readString().asString();
        t.members.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) t.members.push_back(readKey());
        traitsIndex = traits_.size();
        traits_.push_back(std::move(t));
    }
    // By index: reading members may add traits and move the table.
    const std::size_t memberCount = traits_[traitsIndex].members.size();
    if (memberCount > remaining()) fail("amf.truncated");
    const std::string& className = traits_[traitsIndex].className;
    const bool aliased = !className.empty() && Amf3Aliases::isRegistered(className);
    const std::uint64_t before = nodes_;
    std::uint32_t height = 1;
    // The object cannot be referenced while open: its entry waits for the node, which is made
    // once the members are read, in one block sized for them.
    const std::size_t index = objects_.size();
    objects_.emplace_back();
    const std::size_t first = members_.size();
    for (std::size_t i = 0; i < memberCount; ++i) {
        Value v = member(height);
        members_.emplace_back(traits_[traitsIndex].members[i], std::move(v));
    }
    if (traits_[traitsIndex].dynamic) {
        for (const Key* key = &readKey(); !key->empty(); key = &readKey()) {
            Key name = *key;  // reading the value may move the table
            Value v = member(height);
            members_.emplace_back(std::move(name), std::move(v));
        }
    }
    Value result = arena_.objectWithRoom(members_.size() - first + (aliased ? 1 : 0));
    Object& obj = result.asObject();
    if (aliased) obj.set(Amf3Aliases::CLASS_KEY, traits_[traitsIndex].className);
    obj.assignAll(members_.data() + first, members_.size() - first, &dropped_);
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
    objects_[index].node = result.node_;
    objects_[index].kind = static_cast<std::uint64_t>(Value::Kind::Object);
    closed(index, before, height);
    if (aliased) {
        const std::string alias = traits_[traitsIndex].className;
        if (const auto* make = Amf3Aliases::factoryOf(alias)) {
            result = (*make)(alias, result);
            objects_[index].node = result.node_;  // a scalar's bits, for a scalar
            objects_[index].kind = static_cast<std::uint64_t>(result.kind_);
        }
    }
    return result;
}

Value Amf3Reader::readBytes() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    std::uint32_t len = readCount(h, 1);
    Value bytes = Value::bytes(Bytes(data_ + pos_, data_ + pos_ + len));
    pos_ += len;
    closed(opened(bytes), nodes_, 0);
    return bytes;
}

Value Amf3Reader::readVector(std::uint8_t marker) {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    const std::size_t width = marker == kVectorDouble ? 8 : marker == kVectorObject ? 1 : 4;
    std::uint32_t count = readCount(h, width);
    byte();  // fixed-length flag
    Value result = arena_.array();
    Array& items = result.asArray();
    items.reserve(count);
    const std::uint64_t before = nodes_;
    std::uint32_t height = 1;
    const std::size_t index = opened(result);
    if (marker == kVectorObject) {
        readString();  // element type name
        if (count > remaining()) fail("amf.truncated");
        for (std::uint32_t i = 0; i < count; ++i) items.push_back(member(height));
        closed(index, before, height);
        return result;
    }
    countNodes(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (marker == kVectorDouble) {
            items.push_back(readDouble());
            continue;
        }
        need(4);
        std::uint32_t v = (std::uint32_t(data_[pos_]) << 24) | (std::uint32_t(data_[pos_ + 1]) << 16) |
                          (std::uint32_t(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
        pos_ += 4;
        if (marker == kVectorInt)
            items.push_back(static_cast<double>(static_cast<std::int32_t>(v)));
        else
            items.push_back(static_cast<double>(v));
    }
    closed(index, before, height);
    return result;
}

Value Amf3Reader::readDictionary() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    std::uint32_t count = readCount(h, 2);
    byte();  // weak-keys flag
    Value result = arena_.objectWithRoom(0);
    Object& obj = result.asObject();
    const std::uint64_t before = nodes_;
    std::uint32_t height = 1;
    const std::size_t index = opened(result);
    for (std::uint32_t i = 0; i < count; ++i) {
        Value key = member(height);
        Value v = member(height);
        setMember(obj, keyText(key), std::move(v));
        keep(std::move(key));  // a container key is dropped for its text, but may be referenced
    }
    closed(index, before, height);
    return result;
}

}  // namespace rt
