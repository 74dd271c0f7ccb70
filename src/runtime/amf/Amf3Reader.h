// Reads AMF3 values into rt::Value. Objects become rt::Object (a registered alias keeps its
// class name under Amf3Aliases::CLASS_KEY), dates rt::Date, byte arrays bytes, vectors arrays,
// dictionaries objects keyed by the keys' text. Truncated or malformed input gives an error,
// never a crash, and memory stays in proportion to the input. A reference may share any
// container read before, but never one still being read: a cycle is an error. The tree the
// references spell out (every shared part counted at each place) is bounded in nodes in
// proportion to the input, and in depth, so code that walks it as a tree stays bounded too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Value.h"
#include "runtime/amf/Amf3Aliases.h"

namespace rt {

class Amf3Reader {
public:
    Amf3Reader(const std::uint8_t* data, std::size_t size);
    explicit Amf3Reader(const Bytes& bytes) : Amf3Reader(bytes.data(), bytes.size()) {}
    Amf3Reader(const Amf3Reader&) = delete;
    Amf3Reader& operator=(const Amf3Reader&) = delete;
    ~Amf3Reader() { forgetShapes(); }

    // Reads the next value with fresh reference tables; nullopt with error() set on bad input.
    std::optional<Value> read();
    const std::string& error() const { return error_; }
    std::size_t position() const { return static_cast<std::size_t>(at_ - data_); }
    bool atEnd() const { return at_ >= end_; }

    // The one value of the whole input (trailing bytes are an error).
    static std::optional<Value> decode(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    static std::optional<Value> decode(const Bytes& bytes, std::string* error = nullptr) {
        return decode(bytes.data(), bytes.size(), error);
    }

private:
    struct Traits {
        std::string className;
        std::vector<Key> members;
        bool dynamic = false;
        bool plain = false;  // dynamic, anonymous and without sealed members
        // Members of the last object read with these traits (up to Object::kLinearMax): the
        // room the next one is made with. Plain objects share plainRoom_ instead.
        std::uint32_t room = 0;
    };
    struct Failure {};
    // A container of the reference table, uncounted: what the tree holds stays alive while
    // reading, and what it drops on the way is kept in dropped_. With what the container
    // spells out as a tree.
    struct Ref {
        detail::Node* node;  // a scalar's bits where a factory made a scalar
        // The nodes below the container (bits 0-41: the node budget stays far below), its height
        // (42-57) and its Value::Kind (58-62); kOpen while it is still being read.
        std::uint64_t bits;
        static constexpr std::uint64_t kOpen = std::uint64_t(1) << 63;
        static std::uint64_t pack(std::uint64_t nodes, std::uint32_t height, Value::Kind kind) {
            return nodes | std::uint64_t(height) << 42 | std::uint64_t(kind) << 58;
        }
        bool open() const { return bits & kOpen; }
        std::uint64_t nodes() const { return bits & ((std::uint64_t(1) << 42) - 1); }
        std::uint32_t height() const { return (bits >> 42) & 0xFFFF; }
        Value::Kind kind() const { return static_cast<Value::Kind>((bits >> 58) & 0x1F); }
    };
    // A Ref in one word where it fits: bit 0 open, bits 1-2 the kind (Array, Object, Bytes), the
    // node's address in bits 3-47, its nodes in 48-59 and its height in 60-63; the address's top
    // 16 bits are addressTop_. Otherwise bits 1-2 are 0 and bits 3-63 give its place in wideRefs_.
    static constexpr std::uint64_t kAddressBits = 0x0000FFFFFFFFFFF8;
    static constexpr std::uint64_t kAddressTop = 0xFFFF000000000000;
    // The word of a Ref of the word kind `kind` (0 for another), or 0 when it does not fit one.
    std::uint64_t word(const detail::Node* node, std::uint64_t kind, bool open, std::uint64_t nodes,
                       std::uint32_t height) const;
    Ref ref(std::size_t index);
    void setRef(std::size_t index, const Ref& r);
    void closedWide(std::size_t index, detail::Node* node, Value::Kind kind, std::uint64_t nodes, std::uint32_t height);

    // A list of plain entries kept in blocks, so that growing it never copies what it holds.
    template <class T>
    class Blocks {
        static_assert(std::is_trivially_copyable_v<T>);

    public:
        std::size_t size() const { return size_; }
        T& operator[](std::size_t i) { return blocks_[i >> kShift][i & kMask]; }
        // Room for one more entry, which the caller fills in; it stays in place.
        [[gnu::always_inline]] T& add() {
            if (next_ == end_) [[unlikely]]
                nextBlock();
            ++size_;
            return *next_++;
        }
        // Keeps the first block for the next use.
        void clear() {
            size_ = 0;
            if (blocks_.size() > 1) blocks_.resize(1);
            next_ = end_ = nullptr;
        }

    private:
        void nextBlock() {
            if (size_ >> kShift == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<T[]>(kMask + 1));
            next_ = blocks_[size_ >> kShift].get();
            end_ = next_ + kMask + 1;
        }
        static constexpr std::size_t kShift = 8;
        static constexpr std::size_t kMask = (std::size_t(1) << kShift) - 1;
        std::vector<std::unique_ptr<T[]>> blocks_;
        std::size_t size_ = 0;
        T* next_ = nullptr;  // the room of the next entry, in the block that ends at end_
        T* end_ = nullptr;
    };

    const std::uint8_t* data_;
    const std::uint8_t* at_;  // the next byte to read
    const std::uint8_t* end_;
    std::uintptr_t last4_;  // at_ is below it while 4 bytes or more remain
    std::string error_;
    NodeArena arena_;             // the nodes of the tree being read
    // Each text once, shared by the values and keys that repeat it.
    struct Text {
        Value value;
        Key key;
        std::uint32_t size;   // of the text, in bytes
        std::uint32_t shape;  // the slot of shapes_ of objects whose first key it is
    };
    std::vector<Text> strings_;
    const Text emptyText_{Value(std::string_view()), Key(), 0, 0};  // never in the table
    Blocks<std::uint64_t> objects_;  // the containers read, each a Ref in one word
    std::vector<Ref> wideRefs_;      // the Refs that do not fit in one
    // The top bits of the address of the first container closed in a read: 0, or the tag some
    // systems keep in every heap address's top byte. A word holds only addresses with the same top
    // bits. Before the first one: no address's top bits (bit 3 is never one), so no word fits yet.
    static constexpr std::uint64_t kTopUnknown = 8;
    std::uint64_t addressTop_ = kTopUnknown;
    std::vector<Value> dropped_;  // containers the tree let go of while reading
    std::vector<Traits> traits_;
    // The header of an object of the last plain traits met by reference (what the writer's plain
    // objects after the first have), or kNoTraits.
    static constexpr std::uint32_t kNoTraits = ~std::uint32_t(0);  // no U29 is
    std::uint32_t plainTraits_ = kNoTraits;
    std::uint32_t plainRoom_ = 0;  // the room of plain objects, as Traits::room
    // Key lists of objects read, by their first key (see shapeSlot), for the next objects to
    // share. Each is held with kHeld counts while remembered, of which the objects given it take
    // theirs without touching the count; what they did not take is given back when it is let go.
    struct Shape {
        detail::KeyList* list = nullptr;
        std::uint64_t given = 0;
    };
    static constexpr std::uint64_t kHeld = std::uint64_t(1) << 62;
    static constexpr std::size_t kShapes = 32;
    std::array<Shape, kShapes> shapes_{};
    const Key classKey_{Amf3Aliases::CLASS_KEY};
    std::size_t stringBudget_ = 0;
    int depth_ = 0;
    std::uint64_t nodesLeft_ = 0;   // tree nodes the input may still spell out
    std::uint32_t height_ = 0;      // of the value read last

    // The state the loops over items and members keep in registers: the next byte, the budgets of
    // nodes and of texts, and the depth. Loaded from the reader's fields where such a loop starts,
    // and stored back before each call that is not inlined (one that can fail or read further).
    struct Cursor {
        const std::uint8_t* at;
        std::uint64_t nodesLeft;
        std::size_t textBudget;
        int depth;
    };
    [[gnu::always_inline]] Cursor cursor() const { return {at_, nodesLeft_, stringBudget_, depth_}; }
    [[gnu::always_inline]] void store(const Cursor& c) {
        at_ = c.at;
        nodesLeft_ = c.nodesLeft;
        stringBudget_ = c.textBudget;
        depth_ = c.depth;
    }

    std::optional<Value> readOne(bool whole);
    [[noreturn]] void fail(const std::string& reason);
    // fail, at the cursor's byte.
    [[noreturn]] void failAt(const std::uint8_t* at, const char* reason);
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }
    // These read at the cursor; the forms without one at the reader's fields.
    void need(const Cursor& c, std::size_t n);
    void need(std::size_t n) { need(cursor(), n); }
    std::uint8_t byte(Cursor& c);
    std::uint8_t byte();
    std::uint32_t u29(Cursor& c);
    std::uint32_t u29();
    double readDouble(Cursor& c);
    double readDouble();
    std::uint32_t readCount(const Cursor& c, std::uint32_t header, std::size_t minBytesEach);
    std::uint32_t readCount(std::uint32_t header, std::size_t minBytesEach);
    // The text read (a text value, or a key), valid until the next read.
    const Text& readText(Cursor& c);
    const Text& readText();
    // Of `length` bytes at at_, which it passes.
    const Text& newText(std::uint32_t length);
    const Text& newText(Cursor& c, std::uint32_t length);
    const Text& tableText(Cursor& c, std::uint32_t index);
    // The key of the next dynamic member; null for the empty key that ends them.
    const Text* memberKey(Cursor& c);
    [[gnu::always_inline]] const Value& readString() { return readText().value; }
    [[gnu::always_inline]] const Key& readKey() { return readText().key; }
    Value value();
    Value container(std::uint8_t marker);
    Value otherContainer(std::uint8_t marker);
    std::size_t newTraits(std::uint32_t header);
    // Reads a member of an object being read: a repeated key keeps its first place and takes
    // the last value. `block` is the object's, kept up to date as the object grows.
    void place(Cursor& c, Object& obj, Object::Block*& block, const Key& key, std::uint32_t& height);
    void place(Object& obj, Object::Block*& block, const Key& key, std::uint32_t& height);
    void repeated(Value& slot, std::uint32_t& height);
    void placeOther(Object& obj, const Key& key, std::uint32_t& height);
    static std::size_t shapeSlot(const Key& key);
    // Gives an object yet without members the remembered key list of its first key, if any, and
    // gives that list (or null).
    const detail::KeyList* startShape(Object& obj, const Key& first);
    const detail::KeyList* startShape(Object& obj, const Text& first);
    // Reads the value of a member whose key its object's key list already has next.
    void placeNext(Cursor& c, Object& obj, Object::Block*& block, std::uint32_t& height);
    void placeNext(Object& obj, Object::Block*& block, std::uint32_t& height);
    void remember(const Object& obj);
    void forgetShapes() noexcept;
    // Room for one more member of an object being read; gives its block.
    Object::Block* widen(Object& obj);
    Value objectRef(std::uint32_t header);
    void countNodes(Cursor& c, std::uint64_t n);
    void countNodes(std::uint64_t n);
    // A container's place in the reference table.
    struct Opened {
        std::size_t index;
        std::uint64_t* entry;
    };
    // Registers a container in the reference table, open: an open word, which no reference may
    // take, and whose address and kind only its close gives.
    Opened opened();
    static constexpr std::uint64_t kOpenWord = 1 | 2 << 1;
    // Sets a member, keeping what it replaces for the reference table.
    void setMember(Object& o, Key key, Value v);
    void keep(Value v);
    // Reads one member of a container into `out`, an undefined value that nothing else reaches
    // meanwhile, raising the container's height to fit it. Scalars are written in place. With
    // `inlined`, an object is read here rather than through a call: for the items of arrays, which
    // most objects are.
    template <bool inlined = false>
    void member(Cursor& c, Value& out, std::uint32_t& height);
    Value memberValue(std::uint32_t& height);
    // Moves `v` into `out`, an undefined value.
    static void take(Value& out, Value v);
    // Closes the entry of container `v` with what it spells out, from the nodes left before it and
    // at `c`, and makes its height the height of the value read last.
    void closed(const Cursor& c, const Opened& at, const Value& v, std::uint64_t nodesLeftBefore,
                std::uint32_t height);
    // The same for the container of `node`, but for the height.
    void closed(const Cursor& c, const Opened& at, detail::Node* node, Value::Kind kind,
                std::uint64_t nodesLeftBefore, std::uint32_t height);
    Value readDate();
    // These read into `out`, an undefined value (see member), and give its height.
    std::uint32_t readArray(Value& out);
    std::uint32_t readObject(Value& out);
    std::uint32_t readObjectHere(Cursor& c, Value& out);
    std::uint32_t readPlain(Cursor& c, Value& out);
    Value readObject(std::size_t traitsIndex);
    Value readBytes();
    Value readVector(std::uint8_t marker);
    Value readDictionary();
};

}  // namespace rt
