/*
 * Decodes AMF3 bytes into runtime values in one forward pass. Arrays, objects, vectors and
 * dictionaries enter the object table as open before their members are read and are closed
 * afterwards with their node, so references resolve by position and one into a container still
 * open is refused. Inlined readers work on a Cursor, a local copy of position, depth and budgets;
 * store() writes it back and cursor() takes it anew around calls that use the reader's own fields.
 * Budgets for nodes and text bound what references can multiply. Failures are thrown internally
 * and become an empty result in readOne().
 */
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

// A read of four bytes fits wherever the position lies below last4_. With fewer than four bytes of
// input last4_ is the start itself, so no position lies below it and u29() always checks byte by
// byte.
Amf3Reader::Amf3Reader(const std::uint8_t* data, std::size_t size)
    : data_(data),
      at_(data),
      end_(data ? data + size : data),
      last4_(reinterpret_cast<std::uintptr_t>(end_ - data_ >= 4 ? end_ - 3 : data_)) {}

// Reads one value and leaves the position after it, so a further call can read the next one, with
// tables and budgets of its own.
std::optional<Value> Amf3Reader::read() { return readOne(false); }

std::optional<Value> Amf3Reader::readOne(bool whole) {
    strings_.clear();
    objects_.clear();
    wideRefs_.clear();
    addressTop_ = kTopUnknown;
    dropped_.clear();
    traits_.clear();
    plainTraits_ = kNoTraits;
    plainRoom_ = 0;
    error_.clear();
    depth_ = 0;
    height_ = 0;
    // Each value read costs one node, and a reference costs as many as lie below its target. For
    // 1000 bytes left the budget is 65536 + 16000 = 81536 nodes, which stops short input from
    // naming a large container over and over.
    nodesLeft_ = 65536 + 16 * std::uint64_t(remaining());
    // Texts read through references may repeat a long text; their total is capped in proportion
    // to the input so that a small document cannot claim unbounded memory.
    stringBudget_ = 16 * 1024 * 1024 + 32 * remaining();
    const std::uint8_t* const start = at_;
    try {
        Value v = value();
        if (whole && !atEnd()) fail("amf.trailingBytes");
        objects_.clear();
        wideRefs_.clear();
        dropped_.clear();
        strings_.clear();
        // The key lists must be given up at the end of each read, failed or not, because the
        // reader holds advance references to them.
        forgetShapes();
        arena_.finish();
        return v;
    } catch (const Failure&) {
        objects_.clear();
        wideRefs_.clear();
        dropped_.clear();
        strings_.clear();
        forgetShapes();
        arena_.finish();
        // A failed read puts the position back where it started; error_ keeps the reason and the
        // byte where it went wrong.
        at_ = start;
        return std::nullopt;
    }
}

// Requires the value to fill the input exactly. The error text is written only on failure, so on
// success the caller's string stays as it was.
std::optional<Value> Amf3Reader::decode(const std::uint8_t* data, std::size_t size, std::string* error) {
    Amf3Reader reader(data, size);
    auto v = reader.readOne(true);
    if (!v && error) *error = reader.error_;
    return v;
}

void Amf3Reader::fail(const std::string& reason) {
    error_ = reason + " at byte " + std::to_string(position());
    throw Failure{};
}

// The position in a Cursor may be ahead of at_, so it is stored first for the message to name the
// right byte.
void Amf3Reader::failAt(const std::uint8_t* at, const char* reason) {
    at_ = at;
    fail(reason);
}

[[gnu::always_inline]] inline void Amf3Reader::need(const Cursor& c, std::size_t n) {
    // Compares with the bytes left instead of adding n to the pointer, which could run past the
    // end of the buffer.
    if (static_cast<std::size_t>(end_ - c.at) < n) [[unlikely]]
        failAt(c.at, "amf.truncated");
}

[[gnu::always_inline]] inline std::uint8_t Amf3Reader::byte(Cursor& c) {
    need(c, 1);
    return *c.at++;
}

inline std::uint8_t Amf3Reader::byte() {
    Cursor c = cursor();
    const std::uint8_t b = byte(c);
    at_ = c.at;
    return b;
}

// Reads one to four bytes, high bits first. The first three give 7 bits each and use their top bit
// to say that more follow; a fourth gives all its 8 bits. So 0x81 0x00 is (1 << 7) | 0 = 128, and
// four bytes of 0xFF give 0x1FFFFFFF.
[[gnu::always_inline]] inline std::uint32_t Amf3Reader::u29(Cursor& c) {
    const std::uint8_t* p = c.at;
    if (reinterpret_cast<std::uintptr_t>(p) < last4_) [[likely]] {
        // No bounds to check byte by byte: the longest form fits.
        if (p[0] < 0x80) {
            c.at = p + 1;
            return p[0];
        }
        if (p[1] < 0x80) {
            c.at = p + 2;
            return (std::uint32_t(p[0] & 0x7F) << 7) | p[1];
        }
        if (p[2] < 0x80) {
            c.at = p + 3;
            return (std::uint32_t(p[0] & 0x7F) << 14) | (std::uint32_t(p[1] & 0x7F) << 7) | p[2];
        }
        c.at = p + 4;
        return (std::uint32_t(p[0] & 0x7F) << 22) | (std::uint32_t(p[1] & 0x7F) << 15) |
               (std::uint32_t(p[2] & 0x7F) << 8) | p[3];
    }
    // Within the last three bytes of the input each byte is checked, so a number cut off there
    // fails as truncated.
    std::uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t b = byte(c);
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
    }
    return (v << 8) | byte(c);
}

inline std::uint32_t Amf3Reader::u29() {
    Cursor c = cursor();
    const std::uint32_t v = u29(c);
    at_ = c.at;
    return v;
}

[[gnu::always_inline]] inline double Amf3Reader::readDouble(Cursor& c) {
    need(c, 8);
    std::uint64_t bits;
    std::memcpy(&bits, c.at, 8);
    c.at += 8;
    // The eight bytes arrive with the most significant first, so a little-endian machine has to
    // swap them.
    if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
    return std::bit_cast<double>(bits);
}

inline double Amf3Reader::readDouble() {
    Cursor c = cursor();
    const double d = readDouble(c);
    at_ = c.at;
    return d;
}

// The count of an inline header; each element takes at least `minBytesEach` bytes, so a count
// beyond what the input can hold is refused before anything is allocated.
[[gnu::always_inline]] inline std::uint32_t Amf3Reader::readCount(const Cursor& c, std::uint32_t header,
                                                                  std::size_t minBytesEach) {
    std::uint32_t n = header >> 1;
    if (minBytesEach > 0 && n > static_cast<std::size_t>(end_ - c.at) / minBytesEach) failAt(c.at, "amf.truncated");
    return n;
}

std::uint32_t Amf3Reader::readCount(std::uint32_t header, std::size_t minBytesEach) {
    return readCount(cursor(), header, minBytesEach);
}

// Finds a text named by reference and charges its full size to the text budget. The check comes
// before the subtraction because the unsigned budget would otherwise wrap round.
[[gnu::always_inline]] inline const Amf3Reader::Text& Amf3Reader::tableText(Cursor& c, std::uint32_t index) {
    // Its address against the table's end, which needs no division by the entries' size.
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(strings_.data()) + std::uintptr_t(index) * sizeof(Text);
    if (at >= reinterpret_cast<std::uintptr_t>(strings_.data() + strings_.size())) [[unlikely]]
        failAt(c.at, "amf.badStringReference");
    const Text& s = *reinterpret_cast<const Text*>(at);
    if (s.size > c.textBudget) [[unlikely]]
        failAt(c.at, "amf.tooLarge");
    c.textBudget -= s.size;
    return s;
}

// The plain overload reads at at_, so only the position travels there and back. The length must
// already have been checked against the input, as readCount() does.
[[gnu::always_inline]] inline const Amf3Reader::Text& Amf3Reader::newText(Cursor& c, std::uint32_t length) {
    at_ = c.at;
    const Text& t = newText(length);
    c.at = at_;
    return t;
}

// A clear low bit makes the rest of the header an index into the text table; a set one makes it a
// byte length. Header 1 is the empty text, which takes no place in the table, so it must not be
// added or later indices would shift. The result refers into the table and holds only until a new
// text is added.
[[gnu::always_inline]] inline const Amf3Reader::Text& Amf3Reader::readText(Cursor& c) {
    std::uint32_t h = u29(c);
    if (!(h & 1)) [[likely]]
        return tableText(c, h >> 1);
    return h == 1 ? emptyText_ : newText(c, readCount(c, h, 1));
}

const Amf3Reader::Text& Amf3Reader::readText() {
    Cursor c = cursor();
    const Text& t = readText(c);
    at_ = c.at;
    stringBudget_ = c.textBudget;
    return t;
}

// Reads a key like readText() but gives null for the empty one, which ends the dynamic members.
// Since empty texts are not put in the table, a reference cannot stand for that end.
[[gnu::always_inline]] inline const Amf3Reader::Text* Amf3Reader::memberKey(Cursor& c) {
    const std::uint32_t h = u29(c);
    if (!(h & 1)) [[likely]]
        return &tableText(c, h >> 1);
    return h == 1 ? nullptr : &newText(c, readCount(c, h, 1));
}

const Amf3Reader::Text& Amf3Reader::newText(std::uint32_t length) {
    Value text = arena_.text(std::string_view(reinterpret_cast<const char*>(at_), length));
    at_ += length;
    Key key = Key::ofText(text);
    // Worked out once per text, so startShape() needs no hashing when the text comes back as a
    // first key.
    const auto shape = static_cast<std::uint32_t>(shapeSlot(key));
    return strings_.emplace_back(Text{std::move(text), std::move(key), length, shape});
}

// The kind bits of a Ref in one word: 1-3 for Array, Object and Bytes, 0 for any other kind.
static_assert(int(Value::Kind::Object) == int(Value::Kind::Array) + 1 &&
              int(Value::Kind::Bytes) == int(Value::Kind::Array) + 2);
static inline std::uint64_t wordKind(Value::Kind kind) {
    // Kinds before Array give zero or a negative number; the latter turns into a huge unsigned
    // one, so the test below sends it to 0 as well.
    const auto k = static_cast<std::uint64_t>(int(kind) - int(Value::Kind::Array) + 1);
    return k <= 3 ? k : 0;
}

// Unpacks a table entry. Bit 0 says open, bits 1 and 2 hold the kind, the middle bits the node's
// address, bits 48 to 59 the node count and bits 60 to 63 the height. Kind bits of 0 mark an entry
// that did not fit; its bits from 3 up are then an index into wideRefs_.
[[gnu::always_inline]] inline Amf3Reader::Ref Amf3Reader::ref(std::size_t index) {
    const std::uint64_t e = objects_[index];
    if (!(e & 6)) [[unlikely]]
        return wideRefs_[e >> 3];
    Ref r;
    r.node = reinterpret_cast<detail::Node*>((e & kAddressBits) | addressTop_);
    const auto kind = static_cast<Value::Kind>(int(Value::Kind::Array) - 1 + int((e >> 1) & 3));
    r.bits = (e & 1 ? Ref::kOpen : 0) | Ref::pack((e >> 48) & 0xFFF, static_cast<std::uint32_t>(e >> 60), kind);
    return r;
}

// Packs an entry, or gives 0 when it does not fit: a kind without bits, an address with other top
// bits, 4096 nodes or more, or a height of 16 or more. A packed word is never 0, as its kind bits
// are set. A closed Object with 5 nodes and height 2 becomes its address bits | 2 << 1 | 5 << 48 |
// 2 << 60.
[[gnu::always_inline]] inline std::uint64_t Amf3Reader::word(const detail::Node* node, std::uint64_t kind, bool open,
                                                          std::uint64_t nodes, std::uint32_t height) const {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    if (!kind || (address & ~kAddressBits) != addressTop_ || nodes >= 0x1000 || height >= 0x10) return 0;
    return (address & kAddressBits) | kind << 1 | (open ? 1 : 0) | nodes << 48 | std::uint64_t(height) << 60;
}

void Amf3Reader::setRef(std::size_t index, const Ref& r) {
    std::uint64_t& e = objects_[index];
    if (const std::uint64_t w = word(r.node, wordKind(r.kind()), r.open(), r.nodes(), r.height())) {
        e = w;
        return;
    }
    // An entry that is wide keeps its slot, so changing it does not grow wideRefs_.
    if (!(e & 6) && e >> 3 < wideRefs_.size()) {  // wide already
        wideRefs_[e >> 3] = r;
        return;
    }
    e = wideRefs_.size() << 3;
    wideRefs_.push_back(r);
}

// Resolves a reference to a container read earlier. It charges the target's whole node count and
// passes on its height through height_, as if the target had been read again in this place.
Value Amf3Reader::objectRef(std::uint32_t header) {
    std::uint32_t index = header >> 1;
    if (index >= objects_.size()) fail("amf.badObjectReference");
    const Ref e = ref(index);
    if (e.open()) fail("amf.circularReference");
    countNodes(e.nodes());
    height_ = e.height();
    Value v(e.kind(), e.node);
    // The constructor takes the node over without counting, so the new holder is counted here. A
    // scalar made by an alias factory keeps its bits in place of a node and must not be touched.
    if (v.holdsNode() && e.node) e.node->refs.fetch_add(1, std::memory_order_relaxed);
    return v;
}

[[gnu::always_inline]] inline void Amf3Reader::countNodes(Cursor& c, std::uint64_t n) {
    if (n > c.nodesLeft) [[unlikely]]
        failAt(c.at, "amf.tooLarge");
    c.nodesLeft -= n;
}

void Amf3Reader::countNodes(std::uint64_t n) {
    Cursor c = cursor();
    countNodes(c, n);
    nodesLeft_ = c.nodesLeft;
}

// The index is given out when the container begins, so a parent comes before its children, as the
// references expect. closed() writes through the entry pointer after the members were read, so
// adding entries must not move earlier ones.
[[gnu::always_inline]] inline Amf3Reader::Opened Amf3Reader::opened() {
    const std::size_t index = objects_.size();
    std::uint64_t& e = objects_.add();
    e = kOpenWord;
    return {index, &e};
}

// The object table points to nodes without counting itself as a holder. A value that drops out of
// the result is therefore kept alive until the read ends, since a later reference may still name
// it.
void Amf3Reader::keep(Value v) {
    if (!v.isPrimitive()) dropped_.push_back(std::move(v));
}

void Amf3Reader::setMember(Object& o, Key key, Value v) { keep(o.assign(std::move(key), std::move(v))); }

// Moves a value by its raw parts. The target must be freshly made, because whatever it held is
// overwritten without being released; the source is left Undefined so that its destructor releases
// nothing.
[[gnu::always_inline]] inline void Amf3Reader::take(Value& out, Value v) {
    out.kind_ = std::exchange(v.kind_, Value::Kind::Undefined);
    out.number_ = v.number_;
}

// Reads a marker and its value into `out`, which must be a new Undefined value, and raises
// `height` to one more than that of a container found. The array loop asks for the inlined form,
// which reads objects in place; their own members go through the calls in the switch, so the
// inlining does not nest without end.
template <bool inlined>
[[gnu::always_inline]] inline void Amf3Reader::member(Cursor& c, Value& out, std::uint32_t& height) {
    const std::uint8_t marker = byte(c);
    countNodes(c, 1);  // a reference adds what lies below the container it names
    if (inlined && marker == kObject) [[likely]] {
        if (++c.depth > kMaxDepth) [[unlikely]]
            failAt(c.at, "amf.tooDeep");
        const std::uint32_t h = readObjectHere(c, out);
        --c.depth;
        height = std::max(height, h + 1);
        return;
    }
    if (marker == kInteger) {
        const std::uint32_t n = u29(c);
        out.kind_ = Value::Kind::Number;
        // Bit 28 is the sign of the 29-bit number and is spread over the three bits above it:
        // 0x1FFFFFFF becomes 0xFFFFFFFF, which is -1, and 0x10000000 becomes 0xF0000000, which is
        // -268435456.
        out.number_ = n & 0x10000000 ? static_cast<double>(static_cast<std::int32_t>(n | 0xE0000000u))
                                   : static_cast<double>(n);
        return;
    }
    switch (marker) {
        case kUndefined:
            return;
        case kNull:
            out.kind_ = Value::Kind::Null;
            return;
        case kFalse:
        case kTrue: {
            out.kind_ = Value::Kind::Bool;
            out.bool_ = marker == kTrue;
            return;
        }
        case kDouble: {
            const double d = readDouble(c);
            out.kind_ = Value::Kind::Number;
            out.number_ = d;
            return;
        }
        case kString: {
            detail::Node* text = readText(c).value.node_;
            // The value shares the table's text, so it counts as one more holder.
            if (text) text->refs.fetch_add(1, std::memory_order_relaxed);
            out.kind_ = Value::Kind::String;
            out.node_ = text;
            return;
        }
        case kObject:
        case kArray: {
            if (++c.depth > kMaxDepth) [[unlikely]]
                failAt(c.at, "amf.tooDeep");
            // The calls below work on the reader's fields, so the cursor is written back before
            // them and taken anew after; a stale one would read the same bytes again and undo the
            // budgets spent.
            store(c);
            const std::uint32_t h = marker == kObject ? readObject(out) : readArray(out);
            c = cursor();
            --c.depth;
            height = std::max(height, h + 1);
            return;
        }
        default: {
            store(c);
            take(out, container(marker));
            c = cursor();
            height = std::max(height, height_ + 1);
            return;
        }
    }
}

Value Amf3Reader::memberValue(std::uint32_t& height) {
    Value v;
    Cursor c = cursor();
    member(c, v, height);
    store(c);
    return v;
}

[[gnu::always_inline]] inline void Amf3Reader::closed(const Cursor& c, const Opened& at, const Value& v,
                                                      std::uint64_t nodesLeftBefore, std::uint32_t height) {
    closed(c, at, v.node_, v.kind_, nodesLeftBefore, height);
    // Callers that get a Value back instead of a height, such as member(), read it from here.
    height_ = height;
}

[[gnu::always_inline]] inline void Amf3Reader::closed(const Cursor& c, const Opened& at, detail::Node* node,
                                                      Value::Kind kind, std::uint64_t nodesLeftBefore,
                                                      std::uint32_t height) {
    // The nodes spent since the container began are those below it; its own was counted with its
    // marker.
    const std::uint64_t nodes = nodesLeftBefore - c.nodesLeft;
    if (const std::uint64_t w = word(node, wordKind(kind), false, nodes, height)) [[likely]] {
        *at.entry = w;
    } else {
        at_ = c.at;
        closedWide(at.index, node, kind, nodes, height);
    }
}

// Takes the entries that do not fit a word, among them every date, as its kind has no bits.
void Amf3Reader::closedWide(std::size_t index, detail::Node* node, Value::Kind kind, std::uint64_t nodes,
                            std::uint32_t height) {
    // References can nest deeper than the reading does: if each object in an array names the one
    // before it, the reading depth stays at 2 while the height grows by one each time. Checking
    // here is enough, as a height of 16 or more never fits a word.
    if (height > static_cast<std::uint32_t>(kMaxDepth)) fail("amf.tooDeep");
    // The first container of a word's kind sets the top bits that the words' addresses share.
    if (addressTop_ == kTopUnknown && wordKind(kind)) {
        addressTop_ = reinterpret_cast<std::uintptr_t>(node) & kAddressTop;
        if (const std::uint64_t w = word(node, wordKind(kind), false, nodes, height)) {
            objects_[index] = w;
            return;
        }
    }
    Ref r;
    r.node = node;
    r.bits = Ref::pack(nodes, height, kind);
    setRef(index, r);
}

Value Amf3Reader::value() {
    std::uint32_t height = 0;
    return memberValue(height);
}

// Whatever the inline members do not read: dates, the other containers and the unsupported.
Value Amf3Reader::container(std::uint8_t marker) {
    if (marker == kDate) return readDate();
    if (marker == kXmlDocument || marker == kXml) fail("amf.unsupported.xml");
    // Not taken back when reading throws; readOne() resets the depth for the next read.
    if (++depth_ > kMaxDepth) fail("amf.tooDeep");
    Value v = otherContainer(marker);
    --depth_;
    return v;
}

Value Amf3Reader::otherContainer(std::uint8_t marker) {
    switch (marker) {
        case kByteArray:
            return readBytes();
        case kVectorInt:
        case kVectorUint:
        case kVectorDouble:
        case kVectorObject:
            return readVector(marker);
        case kDictionary:
            return readDictionary();
        default:
            fail("amf.badMarker");
    }
}

Value Amf3Reader::readDate() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    Value d = Value::date(readDouble());
    // A date has nothing below it, so it is opened and closed at once with no nodes and height 0.
    // It still needs its entry, or later references would be off by one.
    closed(cursor(), opened(), d, nodesLeft_, 0);
    return d;
}

// Reads the dense count, then named members up to an empty name, then the dense items. Without
// names the result is an array; with them it is an object, so a named member `a` and two items
// give the members `a`, `0` and `1`. Returns the height.
std::uint32_t Amf3Reader::readArray(Value& out) {
    Cursor c = cursor();
    std::uint32_t h = u29(c);
    if (!(h & 1)) {
        store(c);
        take(out, objectRef(h));
        return height_;
    }
    std::uint32_t dense = readCount(c, h, 1);
    const Text* key = &readText(c);
    const std::uint64_t before = c.nodesLeft;
    std::uint32_t height = 1;
    if (key->key.empty()) {
        take(out, arena_.arrayWithRoom(dense));
        Array& items = static_cast<detail::ArrayNode*>(out.node_)->items;
        // The loop builds the items in the room reserved just before, which holds all of them, so
        // `first` stays valid throughout.
        const Opened entry = opened();
        // Each item is made as it is read, and counted before, so that a failure frees what was read.
        Value* const first = items.data_;
        for (std::uint32_t i = 0; i < dense; ++i) {
            items.size_ = i + 1;
            member<true>(c, *new (first + i) Value(), height);
        }
        closed(c, entry, out, before, height);
        store(c);
        return height;
    }
    store(c);
    // An array with named members: an object of the names, then the indices.
    take(out, arena_.objectWithRoom(0));
    Object& obj = static_cast<detail::ObjectNode*>(out.node_)->members;
    const Opened entry = opened();
    while (!key->key.empty()) {
        Key name = key->key;  // reading the value may move the table
        Value v = memberValue(height);
        setMember(obj, std::move(name), std::move(v));
        key = &readText();
    }
    for (std::uint32_t i = 0; i < dense; ++i) {
        Value v = memberValue(height);
        // If a named member was already called by this index, the dense item replaces it.
        setMember(obj, std::to_string(i), std::move(v));
    }
    closed(cursor(), entry, out, before, height);
    return height;
}

// Reads traits given in place. In the header bit 2 means externalizable, bit 3 dynamic, and the
// bits from 4 up count the sealed members: 0x0B is dynamic with none, 0x23 has two and is not
// dynamic. The class name comes first, then the member names.
std::size_t Amf3Reader::newTraits(std::uint32_t header) {
    if (header & 4) fail("amf.unsupported.externalizable");
    Traits t;
    t.dynamic = (header & 8) != 0;
    std::uint32_t count = header >> 4;
    // Each name takes at least one byte, so a larger count cannot be met and is refused before
    // room is reserved.
    if (count > remaining()) fail("amf.truncated");
    t.className = readString().asString();
    t.members.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) t.members.push_back(readKey());
    t.plain = t.dynamic && t.members.empty() && t.className.empty();
    traits_.push_back(std::move(t));
    return traits_.size() - 1;
}

// Members are placed in the object's own room, which is sized from the last object of the same
// traits and grown as needed. Their keys are those of the key list of objects read before with
// the same first key, as long as they follow it; a small object is searched for a repeated key in
// place, a larger one through its index.
[[gnu::always_inline]] inline void Amf3Reader::place(Cursor& c, Object& obj, Object::Block*& block, const Key& key,
                                                     std::uint32_t& height) {
    const std::uint32_t n = obj.size_;
    const detail::KeyList* list = block->keys;
    // The list's next key: its keys are distinct, so none before it repeats it.
    if (list && n < list->size && list->keys()[n] == key) [[likely]]
        return placeNext(c, obj, block, height);
    // placeOther() may move the object's values or change its key list, so the block is looked up
    // again afterwards.
    store(c);
    placeOther(obj, key, height);
    c = cursor();
    block = obj.block();
}

void Amf3Reader::place(Object& obj, Object::Block*& block, const Key& key, std::uint32_t& height) {
    Cursor c = cursor();
    place(c, obj, block, key, height);
    store(c);
}

// Reads a value for the key the list already holds at this position; the caller must have made
// sure of that match.
[[gnu::always_inline]] inline void Amf3Reader::placeNext(Cursor& c, Object& obj, Object::Block*& block,
                                                         std::uint32_t& height) {
    const std::uint32_t n = obj.size_;
    if (n == obj.capacity_) [[unlikely]]
        block = widen(obj);
    // Reading the value cannot move the object's values: nothing else reaches them meanwhile.
    Value* v = new (block->values() + n) Value();
    // The size covers the new slot before its value is read, so a failure halfway frees what the
    // slot holds.
    obj.size_ = n + 1;
    member(c, *v, height);
}

void Amf3Reader::placeNext(Object& obj, Object::Block*& block, std::uint32_t& height) {
    Cursor c = cursor();
    placeNext(c, obj, block, height);
    store(c);
}

// The top five bits of the hash choose one of 32 slots. Different keys may share a slot, so
// startShape() still compares the key itself.
[[gnu::always_inline]] inline std::size_t Amf3Reader::shapeSlot(const Key& key) {
    return key.quickHash() >> 59;
}

// Gives a new object the remembered key list if its first key matches, or null. The reference
// comes from the stock that remember() took in advance, so counting `given` replaces an atomic
// increment. The caller must fill the first value next.
[[gnu::always_inline]] inline const detail::KeyList* Amf3Reader::startShape(Object& obj, const Key& first) {
    Shape& shape = shapes_[shapeSlot(first)];
    if (!shape.list || !(shape.list->keys()[0] == first)) return nullptr;
    ++shape.given;
    obj.own_.keys = shape.list;  // made inline
    return shape.list;
}

[[gnu::always_inline]] inline const detail::KeyList* Amf3Reader::startShape(Object& obj, const Text& first) {
    Shape& shape = shapes_[first.shape];
    if (!shape.list || !(shape.list->keys()[0] == first.key)) return nullptr;
    ++shape.given;
    obj.own_.keys = shape.list;  // made inline
    return shape.list;
}

// Places a member whose key is not the next one of the list. The search for a repeated key comes
// before anything is added, and the key is added before its value is read, as reading may move the
// table that `key` lies in.
[[gnu::noinline]] void Amf3Reader::placeOther(Object& obj, const Key& key, std::uint32_t& height) {
    const std::uint32_t n = obj.size_;
    if (n >= Object::kLinearMax) {
        Key name = key;  // reading the value may move the table
        Value v = memberValue(height);
        setMember(obj, std::move(name), std::move(v));
        return;
    }
    const Key* keys = obj.keyData();
    for (std::uint32_t i = 0; i < n; ++i)
        if (keys[i] == key) return repeated(obj.values()[i], height);
    if (n == obj.capacity_) widen(obj);
    obj.addKey(key, &arena_);
    Value* v = new (obj.values() + n) Value();
    obj.size_ = n + 1;
    Cursor c = cursor();
    member(c, *v, height);
    store(c);
}

// The key list of the object just read serves the next ones of its first key.
void Amf3Reader::remember(const Object& obj) {
    detail::KeyList* list = obj.keyList();
    if (!list) return;
    Shape& shape = shapes_[shapeSlot(list->keys()[0])];
    if (shape.list == list) return;
    // Only the references not handed out go back; with three given, those three now belong to
    // their objects.
    if (shape.list) detail::KeyList::release(shape.list, kHeld - shape.given);
    shape.list = list;
    shape.given = 0;
    shape.list->refs.fetch_add(kHeld, std::memory_order_relaxed);
}

void Amf3Reader::forgetShapes() noexcept {
    // Clearing the pointer makes a second call harmless.
    for (Shape& shape : shapes_)
        if (shape.list) detail::KeyList::release(std::exchange(shape.list, nullptr), kHeld - shape.given);
}

// The last value of a repeated key wins but stays in the first one's place: `a` = 1, `b` = 2, `a`
// = 3 gives `a` = 3, `b` = 2. The old value is kept, as it may be referenced later.
void Amf3Reader::repeated(Value& slot, std::uint32_t& height) {
    Value v = memberValue(height);
    slot.swap(v);
    keep(std::move(v));
}

// Makes room for another value, in place by one slot if the arena can extend the object, otherwise
// by growing its values. The block may change, so callers must go on with the one returned.
Object::Block* Amf3Reader::widen(Object& obj) {
    if (obj.inline_ && arena_.extend(obj.inlineValues() + obj.capacity_, sizeof(Value)))
        ++obj.capacity_;
    else
        obj.growValues();
    return obj.block();
}

std::uint32_t Amf3Reader::readObject(Value& out) {
    Cursor c = cursor();
    const std::uint32_t height = readObjectHere(c, out);
    store(c);
    return height;
}

[[gnu::always_inline]] inline std::uint32_t Amf3Reader::readObjectHere(Cursor& c, Value& out) {
    std::uint32_t h = u29(c);
    // One comparison settles the usual case, a reference to traits known to be plain. Traits index
    // 3, for example, has the header 3 << 2 | 1 = 13.
    if (h == plainTraits_) [[likely]]
        return readPlain(c, out);
    store(c);
    if (!(h & 1)) {
        take(out, objectRef(h));
        c = cursor();
        return height_;
    }
    std::size_t traitsIndex;
    if (!(h & 2)) {
        traitsIndex = h >> 2;
        if (traitsIndex >= traits_.size()) fail("amf.badTraitsReference");
    } else {
        traitsIndex = newTraits(h);
    }
    c = cursor();
    if (traits_[traitsIndex].plain) [[likely]] {
        // Only a reference is remembered. A header with traits in place must pass through
        // newTraits() each time, because each one adds an entry to the table.
        if (!(h & 2)) plainTraits_ = h;
        return readPlain(c, out);
    }
    take(out, readObject(traitsIndex));
    c = cursor();
    return height_;
}

// An object of anonymous dynamic traits without sealed members: what the writer makes of every
// plain object. The same steps as the general path below, without those it does not need. The
// object is `out` from the start, so a failure frees what was read of it with its container.
[[gnu::always_inline]] inline std::uint32_t Amf3Reader::readPlain(Cursor& c, Value& out) {
    const std::uint64_t before = c.nodesLeft;
    std::uint32_t height = 1;
    take(out, arena_.smallObject(plainRoom_));
    auto* const node = static_cast<detail::ObjectNode*>(out.node_);
    Object& obj = node->members;
    const Opened entry = opened();  // still open: no reference may reach it
    if (const Text* key = memberKey(c)) {
        Object::Block* block = &obj.own_;  // the object's, as it grows
        // The first key, when it is one remembered, gives the object its list and its first member.
        const detail::KeyList* shape = startShape(obj, *key);  // as remembered
        if (shape) placeNext(c, obj, block, height), key = memberKey(c);
        for (; key; key = memberKey(c)) place(c, obj, block, key->key, height);
        // Still the same list means the object followed the remembered one, perhaps only in part;
        // otherwise its own list takes over the slot.
        if (block->keys != shape) remember(obj);
    }
    // Unused room at the end goes back to the arena. The capacity must shrink with it, or the
    // object could later grow into room that is no longer its own.
    if (obj.size_ < obj.capacity_ && obj.inline_ &&
        arena_.giveBack(obj.inlineValues() + obj.capacity_, obj.inlineValues() + obj.size_))
        obj.capacity_ = obj.size_;
    // The next plain object starts with as much room as this one needed, up to the limit.
    plainRoom_ = std::min<std::uint32_t>(obj.size_, Object::kLinearMax);
    closed(c, entry, node, Value::Kind::Object, before, height);
    return height;
}

// The general path: an optional class member, then the sealed members in the order of the traits,
// then the dynamic ones up to an empty key. A class name that is not registered is left out of the
// result.
[[gnu::noinline]] Value Amf3Reader::readObject(std::size_t traitsIndex) {
    // By index: reading members may add traits and move the table.
    const std::size_t sealed = traits_[traitsIndex].members.size();
    // Each sealed value takes at least its marker byte. The check is repeated per object, since
    // traits used by reference may have been read when more input was left.
    if (sealed > remaining()) fail("amf.truncated");
    const bool aliased =
        !traits_[traitsIndex].className.empty() && Amf3Aliases::isRegistered(traits_[traitsIndex].className);
    const std::uint64_t before = nodesLeft_;
    std::uint32_t height = 1;
    // `aliased` counts as 1 here, so there is room for the class member even when the last object
    // had none.
    Value result = arena_.objectWithRoom(std::max<std::uint32_t>(traits_[traitsIndex].room, aliased));
    Object& obj = result.asObject();
    if (aliased) {
        startShape(obj, classKey_);  // or the key is added
        obj.addKey(classKey_, &arena_);
        new (obj.values()) Value(traits_[traitsIndex].className);
        obj.size_ = 1;
    }
    const Opened entry = opened();  // still open: no reference may reach it
    // The first key, when it is one remembered, gives the object its list and its first member.
    const Key* key = nullptr;  // the next dynamic one
    const detail::KeyList* shape = nullptr;  // as remembered
    Object::Block* block = &obj.own_;  // the object's, as it grows
    std::size_t i = 0;
    if (sealed && !aliased) {
        if ((shape = startShape(obj, traits_[traitsIndex].members[0]))) placeNext(obj, block, height), i = 1;
    } else if (!sealed && traits_[traitsIndex].dynamic && !(key = &readKey())->empty() && !aliased) {
        if ((shape = startShape(obj, *key))) placeNext(obj, block, height), key = &readKey();
    }
    for (; i < sealed; ++i) place(obj, block, traits_[traitsIndex].members[i], height);
    if (traits_[traitsIndex].dynamic)
        for (key = key ? key : &readKey(); !key->empty(); key = &readKey()) place(obj, block, *key, height);
    if (obj.size_ < obj.capacity_ && obj.inline_ &&
        arena_.giveBack(obj.inlineValues() + obj.capacity_, obj.inlineValues() + obj.size_))
        obj.capacity_ = obj.size_;
    traits_[traitsIndex].room = std::min<std::uint32_t>(obj.size_, Object::kLinearMax);
    if (block->keys != shape) remember(obj);
    closed(cursor(), entry, result, before, height);
    if (aliased) {
        const std::string alias = traits_[traitsIndex].className;
        if (const auto* make = Amf3Aliases::factoryOf(alias)) {
            result = (*make)(alias, result);
            // The entry is pointed at the value the factory made, so later references give that
            // one. Node count and height stay those of the object as read.
            Ref r = ref(entry.index);
            r.node = result.node_;  // a scalar's bits, for a scalar
            r.bits = Ref::pack(r.nodes(), r.height(), result.kind_);
            setRef(entry.index, r);
        }
    }
    return result;
}

Value Amf3Reader::readBytes() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    std::uint32_t len = readCount(h, 1);
    Value bytes = Value::bytes(Bytes(at_, at_ + len));
    at_ += len;
    closed(cursor(), opened(), bytes, nodesLeft_, 0);
    return bytes;
}

Value Amf3Reader::readVector(std::uint8_t marker) {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    // The least an element can take: 8 bytes for a double, 4 for an integer, and 1, its marker,
    // for any other value.
    const std::size_t width = marker == kVectorDouble ? 8 : marker == kVectorObject ? 1 : 4;
    std::uint32_t count = readCount(h, width);
    byte();  // fixed-length flag
    Value result = arena_.arrayWithRoom(count);
    Array& items = result.asArray();
    const std::uint64_t before = nodesLeft_;
    std::uint32_t height = 1;
    const Opened entry = opened();
    if (marker == kVectorObject) {
        readString();  // element type name
        // The flag and the type name have used up input since the count was checked, so it is
        // checked again.
        if (count > remaining()) fail("amf.truncated");
        for (std::uint32_t i = 0; i < count; ++i) items.push_back(memberValue(height));
        closed(cursor(), entry, result, before, height);
        return result;
    }
    // Numbers carry no marker and do not pass through member(), so their nodes are charged
    // together here.
    countNodes(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (marker == kVectorDouble) {
            items.push_back(readDouble());
            continue;
        }
        need(4);
        std::uint32_t v = (std::uint32_t(at_[0]) << 24) | (std::uint32_t(at_[1]) << 16) |
                          (std::uint32_t(at_[2]) << 8) | at_[3];
        at_ += 4;
        // The same four bytes differ by marker: 0xFFFFFFFF is -1 as a signed element and
        // 4294967295 as an unsigned one.
        if (marker == kVectorInt)
            items.push_back(static_cast<double>(static_cast<std::int32_t>(v)));
        else
            items.push_back(static_cast<double>(v));
    }
    closed(cursor(), entry, result, before, height);
    return result;
}

Value Amf3Reader::readDictionary() {
    std::uint32_t h = u29();
    if (!(h & 1)) return objectRef(h);
    // Each entry takes at least two bytes, one marker for the key and one for the value.
    std::uint32_t count = readCount(h, 2);
    byte();  // weak-keys flag
    Value result = arena_.objectWithRoom(0);
    Object& obj = result.asObject();
    const std::uint64_t before = nodesLeft_;
    std::uint32_t height = 1;
    const Opened entry = opened();
    for (std::uint32_t i = 0; i < count; ++i) {
        Value key = memberValue(height);
        Value v = memberValue(height);
        // Keys become text, so two different keys with the same text share one member and the
        // later value replaces the earlier.
        setMember(obj, keyText(key), std::move(v));
        keep(std::move(key));  // a container key is dropped for its text, but may be referenced
    }
    closed(cursor(), entry, result, before, height);
    return result;
}

}  // namespace rt
