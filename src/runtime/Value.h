// Dynamic values: undefined, null, booleans, numbers, texts, and containers
// held by reference (arrays, insertion-ordered objects, byte arrays, dates,
// class instances and functions).
#pragma once

#include <atomic>
#include <compare>
#include <cstring>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>  // std::bad_variant_access
#include <vector>

namespace rt {

class Value;
class Array;
class Object;
class NodeArena;
struct ClassInfo;
namespace detail {
struct ObjectNode;
struct ArrayNode;
}

using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<Value>;
using Function = std::function<Value(const Args&)>;

// A date, held by reference like the other containers.
struct Date {
    double ms = 0;  // since the epoch
};

// Base of every class instance a Value can hold (errors, promises, model objects).
class Instance : public std::enable_shared_from_this<Instance> {
public:
    virtual ~Instance() = default;
    // The ordinary text form of the instance.
    virtual std::string toString() const;
    // The registered class of the instance, if any.
    virtual const ClassInfo* classInfo() const { return nullptr; }
};

// The runtime's error object: a name, a message and a stack text.
class Error : public Instance {
public:
    explicit Error(std::string message, std::string name = "Error")
        : name(std::move(name)), message(std::move(message)) {}
    std::string name;
    std::string message;
    // The stack trace as the runtime gives it; here the text form.
    virtual std::string stack() const { return toString(); }
    std::string toString() const override;
};

struct Undefined {
    bool operator==(const Undefined&) const = default;
};

namespace detail {
// The shared part of a value held by reference (and of a text): a count of the values holding it.
struct Node {
    std::atomic<std::uint32_t> refs{1};
    // For a node made by a NodeArena: its distance from the start of its chunk in 8-byte steps.
    // 0 for a node that is a heap block of its own.
    std::uint32_t chunk = 0;
};
// Gives up a hold of the node; true when it was the last. A sole holder writes nothing: no other
// value can take a hold of a node that none of them holds.
inline bool lastHold(Node* node) noexcept {
    return node->refs.load(std::memory_order_acquire) == 1 || node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
struct StringNode : Node {
    explicit StringNode(std::string s) : text(std::move(s)) {}
    std::string text;
};
}  // namespace detail

// An object member's key: a text of up to 15 bytes in place, a longer one in a text node that
// copies of the key, and text values made from it, share.
class Key {
public:
    Key() noexcept { setInline(nullptr, 0); }
    Key(std::string_view s);
    Key(const char* s) : Key(std::string_view(s)) {}
    Key(const std::string& s) : Key(std::string_view(s)) {}
    Key(std::string&& s);
    Key(const Key& o) noexcept : Key(o, Copy{}) {}
    Key(Key&& o) noexcept {
        std::memcpy(raw_, o.raw_, sizeof raw_);
        o.setInline(nullptr, 0);
    }
    Key& operator=(const Key& o) noexcept {
        Key copy(o);
        swap(copy);
        return *this;
    }
    Key& operator=(Key&& o) noexcept {
        Key taken(std::move(o));
        swap(taken);
        return *this;
    }
    ~Key() {
        if (shared()) release(node());
    }
    void swap(Key& o) noexcept {
        char t[sizeof raw_];
        std::memcpy(t, raw_, sizeof raw_);
        std::memcpy(raw_, o.raw_, sizeof raw_);
        std::memcpy(o.raw_, t, sizeof raw_);
    }
    // The key of a text value, sharing its text node when the text is long.
    static Key ofText(const Value& text);

    std::string_view view() const noexcept {
        return shared() ? std::string_view(node()->text) : std::string_view(raw_, tag());
    }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    operator std::string() const { return str(); }
    const char* data() const noexcept { return shared() ? node()->text.data() : raw_; }
    std::size_t size() const noexcept { return shared() ? node()->text.size() : tag(); }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const Key& a, std::string_view b) noexcept {
        return a.size() == b.size() && (b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0);
    }
    // Texts kept in place are zero-padded: two of them are equal exactly when their bytes are. A
    // longer text is never kept in place, and the second word of a key in a node is its mark alone.
    [[gnu::always_inline]] friend bool operator==(const Key& a, const Key& b) noexcept {
        if (a.word(1) != b.word(1)) return false;
        return a.word(0) == b.word(0) || (a.shared() && a.view() == b.view());
    }
    friend bool operator==(const Key& a, const std::string& b) noexcept { return a == std::string_view(b); }
    friend bool operator==(const Key& a, const char* b) noexcept { return a == std::string_view(b); }
    friend auto operator<=>(const Key& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend auto operator<=>(const Key& a, const Key& b) noexcept { return a.view() <=> b.view(); }
    friend auto operator<=>(const Key& a, const std::string& b) noexcept { return a.view() <=> std::string_view(b); }
    friend std::string operator+(std::string a, const Key& b) { return a.append(b.view()); }
    friend std::string operator+(const char* a, const Key& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const Key& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const Key& a, const char* b) { return a.str().append(b); }

    // The longest text kept in place.
    static constexpr std::size_t kInlineMax = 15;
    // A hash of the key as it is kept: of its bytes, or of its node for a long key (equal long
    // keys in different nodes hash apart).
    std::uint64_t quickHash() const noexcept { return (word(0) ^ word(1) * 31) * 0x9E3779B97F4A7C15ull; }

private:
    friend class Value;
    struct Copy {};
    static constexpr unsigned char kShared = 0xFF;
    Key(const Key& o, Copy) noexcept {
        std::memcpy(raw_, o.raw_, sizeof raw_);
        if (shared()) node()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    explicit Key(detail::StringNode* shared) noexcept;
    unsigned char tag() const noexcept { return static_cast<unsigned char>(raw_[kInlineMax]); }
    bool shared() const noexcept { return tag() == kShared; }
    detail::StringNode* node() const noexcept {
        detail::StringNode* n;
        std::memcpy(&n, raw_, sizeof n);
        return n;
    }
    // Takes over the hold of `n`.
    void setShared(detail::StringNode* n) noexcept {
        std::memcpy(raw_, &n, sizeof n);
        std::memset(raw_ + sizeof n, 0, kInlineMax - sizeof n);
        raw_[kInlineMax] = static_cast<char>(kShared);
    }
    void setInline(const char* s, std::size_t n) noexcept {
        std::memset(raw_, 0, sizeof raw_);
        if (n) std::memcpy(raw_, s, n);
        raw_[kInlineMax] = static_cast<char>(n);
    }
    std::uint64_t word(int i) const noexcept {
        std::uint64_t w;
        std::memcpy(&w, raw_ + 8 * i, sizeof w);
        return w;
    }
    static void release(detail::StringNode* node) noexcept;
    alignas(8) char raw_[16];  // the text and its length in the last byte, or a node and kShared
};

// Sixteen bytes: a kind and a number, a boolean, or a counted node. Texts are immutable nodes
// shared by copies (the empty text needs none); containers are nodes shared by reference.
class Value {
public:
    enum class Kind { Undefined, Null, Bool, Number, String, Array, Object, Bytes, Date, Instance, Function };

    Value() noexcept : kind_(Kind::Undefined), node_(nullptr) {}
    Value(std::nullptr_t) noexcept : kind_(Kind::Null), node_(nullptr) {}
    Value(bool b) noexcept : kind_(Kind::Bool), node_(nullptr) { bool_ = b; }
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T n) noexcept : kind_(Kind::Number), number_(static_cast<double>(n)) {}
    Value(const char* s) : Value(std::string_view(s)) {}
    Value(std::string s);
    Value(std::string_view s);
    // A text value of the key, sharing the key's text node when it has one.
    Value(const Key& k);
    Value(Array a);
    Value(Object o);
    Value(std::shared_ptr<Bytes> b);
    Value(std::shared_ptr<Date> d);
    template <class T, std::enable_if_t<std::is_base_of_v<Instance, T>, int> = 0>
    Value(std::shared_ptr<T> i) : Value(std::static_pointer_cast<Instance>(std::move(i)), InstanceTag{}) {}
    Value(Function f);
    Value(const Value& o) noexcept : kind_(o.kind_), number_(o.number_) {
        if (holdsNode() && node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Value(Value&& o) noexcept : kind_(o.kind_), number_(o.number_) {
        o.kind_ = Kind::Undefined;
        o.node_ = nullptr;
    }
    Value& operator=(const Value& o) noexcept {
        Value copy(o);
        swap(copy);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        Value taken(std::move(o));
        swap(taken);
        return *this;
    }
    // Releases nested arrays and objects without recursion, so any depth is safe to drop.
    ~Value() {
        if (holdsNode() && node_ && detail::lastHold(node_)) destroy(kind_, node_);
    }
    void swap(Value& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(number_, o.number_);
    }

    static Value undefined() { return Value(); }
    static Value null() { return Value(nullptr); }
    static Value array(std::initializer_list<Value> items = {});
    static Value object(std::initializer_list<std::pair<std::string, Value>> members = {});
    // An empty object with room for n members in the block of its node.
    static Value objectWithRoom(std::size_t n);
    static Value bytes(Bytes b = {});
    static Value date(double ms);

    Kind kind() const { return kind_; }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isBytes() const { return kind() == Kind::Bytes; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isInstance() const { return kind() == Kind::Instance; }
    bool isFunction() const { return kind() == Kind::Function; }
    // undefined, null, a boolean, a number or a text: a value held by value, not by reference.
    bool isPrimitive() const { return kind() <= Kind::String; }
    // A plain record: what a JSON reader or an object literal makes.
    bool isPlainObject() const { return isObject(); }

    // False-like: undefined, null, false, 0, NaN and the empty text.
    bool truthy() const;
    explicit operator bool() const { return truthy(); }

    // Typed access; calling the wrong one throws std::bad_variant_access.
    bool asBool() const { return check(Kind::Bool).bool_; }
    double asNumber() const { return check(Kind::Number).number_; }
    const std::string& asString() const;
    Array& asArray() const;
    Object& asObject() const;
    Bytes& asBytes() const;
    Date& asDate() const;
    const std::shared_ptr<Instance>& instance() const;
    const Function& asFunction() const;
    // How many values hold this container, text or instance (0 for the others).
    std::size_t holders() const { return holdsNode() && node_ ? node_->refs.load(std::memory_order_relaxed) : 0; }

    // The instance as T, or null when the value holds no T.
    template <class T>
    std::shared_ptr<T> as() const {
        if (!isInstance()) return nullptr;
        return std::dynamic_pointer_cast<T>(instance());
    }
    template <class T>
    bool is() const { return as<T>() != nullptr; }

    // Lenient reads with a default for other kinds.
    double numberOr(double def) const { return isNumber() ? number_ : def; }
    std::string stringOr(std::string def) const { return isString() ? asString() : std::move(def); }
    bool boolOr(bool def) const { return isBool() ? bool_ : def; }

    // Object members: get gives undefined for a missing key or a non-object.
    Value get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Sets a member; the value must be an object.
    void set(std::string_view key, Value v) const;
    // Member by reference, created as undefined when missing; the value must be an object.
    Value& operator[](std::string_view key);
    // Member to read, undefined when missing (nothing is created); the value must be an object.
    const Value& operator[](std::string_view key) const;
    // Array element; the value must be an array and i in range.
    Value& operator[](std::size_t i);
    const Value& operator[](std::size_t i) const;
    Value& operator[](int i) { return (*this)[static_cast<std::size_t>(i)]; }
    const Value& operator[](int i) const { return (*this)[static_cast<std::size_t>(i)]; }
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // Number of elements of an array, members of an object, bytes of a byte array, else 0.
    std::size_t size() const;
    void push(Value v) const;

    // ECMAScript String(value): "undefined", "null", "true", numbers by numberToString,
    // arrays joined with ",", objects "[object Object]", instances by their toString.
    std::string toString() const;
    // Compact JSON text. Undefined members are left out, undefined in arrays becomes null,
    // NaN and the infinities become null, instances their text form as a JSON string.
    // A shared container is written at each place; a cycle throws std::runtime_error.
    std::string toJSON() const;
    // Deep copy of arrays and objects; other references are shared. A container reached twice
    // is copied once, so the copy shares what the original shares and a cycle stays a cycle.
    Value clone() const;

    // There is no ==: each comparison names the equality it means.
    // Strict equality (===): same kind, same value, containers by identity.
    bool strictEquals(const Value& o) const;
    // Deep structural equality, for tests and comparisons of trees. Each pair of containers is
    // compared once, so shared parts cost no more than once and cycles end.
    bool deepEquals(const Value& o) const;

    // Parses JSON text; nullopt (with the reason in error) when it is malformed.
    static std::optional<Value> parseJSON(std::string_view text, std::string* error = nullptr);

    // Identity of the referenced container, or null for scalars.
    const void* identity() const;

private:
    struct InstanceTag {};
    static const std::string kEmptyText;
    friend class Amf3Reader;  // keeps its reference table as uncounted nodes
    friend class Key;
    friend class NodeArena;

    Value(std::shared_ptr<Instance> i, InstanceTag);
    Value(Kind kind, detail::Node* node) noexcept : kind_(kind), node_(node) {}
    bool holdsNode() const { return kind_ >= Kind::String; }
    const Value& check(Kind k) const {
        if (kind_ != k) wrongKind();
        return *this;
    }
    [[noreturn]] static void wrongKind();
    static void destroy(Kind kind, detail::Node* node) noexcept;
    template <class N>
    N& node(Kind k) const {
        check(k);
        return *static_cast<N*>(node_);
    }

    Kind kind_;
    union {
        bool bool_;
        double number_;
        detail::Node* node_;
    };
};


// A list of values, as a std::vector of them: its items lie in a block of its own, or in the room
// its array's node was made with (see NodeArena::arrayWithRoom) until it outgrows that room.
class Array {
public:
    using value_type = Value;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Value&;
    using const_reference = const Value&;
    using pointer = Value*;
    using const_pointer = const Value*;
    using iterator = Value*;
    using const_iterator = const Value*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    Array() noexcept : size_(0), capacity_(0), inNode_(0) {}
    explicit Array(size_type n) : Array() { resize(n); }
    Array(size_type n, const Value& v) : Array() { resize(n, v); }
    Array(std::initializer_list<Value> items) : Array(items.begin(), items.end()) {}
    template <class It, std::enable_if_t<!std::is_integral_v<It>, int> = 0>
    Array(It first, It last) : Array() {
        append(first, last);
    }
    Array(const Array& o) : Array(o.begin(), o.end()) {}
    // Takes the other's block, or, from the room of a node, its items one by one.
    Array(Array&& o) : Array() { *this = std::move(o); }
    // Where arrays meet argument lists.
    Array(const std::vector<Value>& items) : Array(items.begin(), items.end()) {}
    Array(std::vector<Value>&& items);
    operator std::vector<Value>() const& { return std::vector<Value>(begin(), end()); }
    operator std::vector<Value>() &&;
    ~Array() {
        clear();
        freeBlock();
    }
    Array& operator=(const Array& o) {
        if (this != &o) *this = Array(o);
        return *this;
    }
    Array& operator=(Array&& o);
    Array& operator=(std::initializer_list<Value> items) { return *this = Array(items); }

    size_type size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    size_type capacity() const noexcept { return capacity_; }
    static constexpr size_type max_size() noexcept { return (size_type(1) << 31) - 1; }
    Value* data() noexcept { return data_; }
    const Value* data() const noexcept { return data_; }
    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
    Value& operator[](size_type i) noexcept { return data_[i]; }
    const Value& operator[](size_type i) const noexcept { return data_[i]; }
    Value& at(size_type i) {
        if (i >= size_) outOfRange();
        return data_[i];
    }
    const Value& at(size_type i) const {
        if (i >= size_) outOfRange();
        return data_[i];
    }
    Value& front() noexcept { return data_[0]; }
    const Value& front() const noexcept { return data_[0]; }
    Value& back() noexcept { return data_[size_ - 1]; }
    const Value& back() const noexcept { return data_[size_ - 1]; }

    void reserve(size_type n) {
        if (n > capacity_) moveTo(n);
    }
    void shrink_to_fit() {}
    void clear() noexcept;
    void push_back(const Value& v) { emplace_back(v); }
    void push_back(Value&& v) { emplace_back(std::move(v)); }
    template <class... A>
    Value& emplace_back(A&&... args);
    void pop_back() noexcept;
    void resize(size_type n);
    void resize(size_type n, const Value& v);
    iterator insert(const_iterator at, const Value& v) { return insert(at, Value(v)); }
    iterator insert(const_iterator at, Value&& v);
    iterator insert(const_iterator at, size_type n, const Value& v);
    template <class It, std::enable_if_t<!std::is_integral_v<It>, int> = 0>
    iterator insert(const_iterator at, It first, It last) {
        const size_type i = static_cast<size_type>(at - begin()), old = size_;
        append(first, last);
        return rotateIn(i, old);
    }
    iterator insert(const_iterator at, std::initializer_list<Value> items) {
        return insert(at, items.begin(), items.end());
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last);
    void swap(Array& o);
    friend void swap(Array& a, Array& b) { a.swap(b); }

private:
    friend class Value;
    friend class Amf3Reader;  // reads items into the room of their node
    friend class NodeArena;
    friend struct detail::ArrayNode;
    struct InNode {};
    // The items of a node made with room for `room` of them, right after it.
    Array(InNode, Value* room, std::uint32_t n) noexcept : data_(room), size_(0), capacity_(n), inNode_(1) {}
    template <class It>
    void append(It first, It last) {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>)
            reserve(size_ + static_cast<size_type>(std::distance(first, last)));
        for (; first != last; ++first) emplace_back(*first);
    }
    // Turns the items from `old` on, just appended, to stand at `i`.
    iterator rotateIn(size_type i, size_type old);
    // Moves the items into a block of their own with room for n.
    void moveTo(size_type n);
    // Room for one more item than the block has.
    void grow() { moveTo(capacity_ < 4 ? 4 : 2 * size_type(capacity_)); }
    void freeBlock() noexcept {
        if (!inNode_ && data_) ::operator delete(data_);
    }
    [[noreturn]] static void outOfRange();

    Value* data_ = nullptr;
    std::uint32_t size_;
    std::uint32_t capacity_ : 31;
    std::uint32_t inNode_ : 1;  // data_ is the room of the array's node
};

namespace detail {
// The keys of objects alike in shape, in member order and distinct, shared by those objects and
// counted. An object's keys are the first of its list's (a longer list serves shorter objects too);
// an object changing its keys takes a list of its own first, unless it holds the list alone.
struct KeyList {
    std::atomic<std::uint64_t> refs{1};
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    // Past Object::kLinearMax keys: an open-addressing table of key positions plus one (0 for a
    // free slot), its size a power of two in slots[0]. Null while the list is short.
    std::uint32_t* slots = nullptr;
    // As a node's: its place in the NodeArena chunk it was made in, or 0 for a heap block of its own.
    std::uint32_t chunk = 0;
    Key* keys() noexcept { return reinterpret_cast<Key*>(this + 1); }
    const Key* keys() const noexcept { return reinterpret_cast<const Key*>(this + 1); }
    // A list with room for n keys, counted once; in the arena's chunk when one is given.
    static KeyList* make(std::size_t n, NodeArena* arena = nullptr);
    // Gives up `n` holds of the list.
    static void release(KeyList* list, std::uint64_t n = 1) noexcept;
};
static_assert(sizeof(KeyList) % alignof(Key) == 0);
}  // namespace detail

// An insertion-ordered map of text keys to values. The values lie in one block: the object's
// own, or the one its value's node was made with (see Value::objectWithRoom); the keys in a
// counted list that objects of the same keys share.
class Object {
public:
    using Entry = std::pair<Key, Value>;
    // A member as iteration gives it: its key and its value in place.
    struct Member {
        const Key& first;
        Value& second;
    };
    struct ConstMember {
        const Key& first;
        const Value& second;
    };
    template <class M, class V>
    class Members {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = M;
        using reference = M;
        using difference_type = std::ptrdiff_t;
        struct Arrow {
            M m;
            const M* operator->() const noexcept { return &m; }
        };
        Members() noexcept = default;
        Members(const Key* k, V* v) noexcept : k_(k), v_(v) {}
        M operator*() const noexcept { return M{*k_, *v_}; }
        Arrow operator->() const noexcept { return Arrow{M{*k_, *v_}}; }
        M operator[](difference_type n) const noexcept { return M{k_[n], v_[n]}; }
        Members& operator++() noexcept { return ++k_, ++v_, *this; }
        Members operator++(int) noexcept { Members t = *this; return ++*this, t; }
        Members& operator--() noexcept { return --k_, --v_, *this; }
        Members operator--(int) noexcept { Members t = *this; return --*this, t; }
        Members& operator+=(difference_type n) noexcept { return k_ += n, v_ += n, *this; }
        Members& operator-=(difference_type n) noexcept { return k_ -= n, v_ -= n, *this; }
        friend Members operator+(Members a, difference_type n) noexcept { return a += n; }
        friend Members operator+(difference_type n, Members a) noexcept { return a += n; }
        friend Members operator-(Members a, difference_type n) noexcept { return a -= n; }
        friend difference_type operator-(const Members& a, const Members& b) noexcept { return a.v_ - b.v_; }
        friend bool operator==(const Members& a, const Members& b) noexcept { return a.v_ == b.v_; }
        friend auto operator<=>(const Members& a, const Members& b) noexcept { return a.v_ <=> b.v_; }

    private:
        const Key* k_ = nullptr;
        V* v_ = nullptr;
    };
    using iterator = Members<Member, Value>;
    using const_iterator = Members<ConstMember, const Value>;

    Object() noexcept : capacity_(0), inline_(0) {}
    Object(std::initializer_list<Entry> entries);
    Object(const Object& o);
    Object(Object&& o) noexcept;
    Object& operator=(const Object& o);
    Object& operator=(Object&& o) noexcept;
    ~Object();

    bool has(std::string_view key) const { return find(key) != nullptr; }
    Value get(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    void set(std::string_view key, Value v);
    // set, taking the key's text when the member is new; gives the value it replaced
    // (undefined for a new member).
    Value assign(Key key, Value v);
    // assign of each of the n members at `from` in order, taking their keys and values; the
    // containers they replace are handed to `replaced` when it is given. An empty object given
    // members whose keys are the first of `like`'s shares its key list; true when it does.
    bool assignAll(Entry* from, std::size_t n, std::vector<Value>* replaced = nullptr, const Object* like = nullptr);
    // For an empty object: takes the keys of the first n members of `like` (at most its size),
    // sharing its key list, and the n values at `from`.
    void assignLike(const Object& like, Value* from, std::size_t n);
    Value& operator[](std::string_view key);
    bool erase(std::string_view key);
    void clear();
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::vector<std::string> keys() const;
    // Room for n members without growing.
    void reserve(std::size_t n);

    const_iterator begin() const noexcept { return {keyData(), values()}; }
    const_iterator end() const noexcept { return begin() + size_; }
    iterator begin() noexcept { return {keyData(), values()}; }
    iterator end() noexcept { return begin() + size_; }

    // Past this many members an object's keys are found through an index.
    static constexpr std::size_t kLinearMax = 8;

private:
    friend struct detail::ObjectNode;
    friend class Value;
    friend class Amf3Reader;  // builds objects in place
    friend class Amf3Writer;  // knows objects of one key list alike
    // The key list, then the room for the values.
    struct Block {
        detail::KeyList* keys;
        Value* values() noexcept { return reinterpret_cast<Value*>(this + 1); }
    };
    static Block* allocateBlock(std::size_t capacity);
    Block* block() const noexcept { return inline_ ? const_cast<Block*>(&own_) : block_; }
    detail::KeyList* keyList() const noexcept { return block()->keys; }
    // Only for an object with room.
    void setKeyList(detail::KeyList* list) noexcept { block()->keys = list; }
    Value* values() const noexcept { return block()->values(); }
    void freeBlock() noexcept {
        if (!inline_ && capacity_) ::operator delete(block_);
    }
    struct InNode {};
    // An object of a node made with room for `room` values.
    Object(InNode, std::uint32_t room) noexcept : capacity_(room), inline_(1), own_{nullptr} {}
    // Of an inline object: right after it, the room its node was made with.
    Value* inlineValues() const noexcept { return const_cast<Block&>(own_).values(); }
    const Key* keyData() const noexcept {
        const detail::KeyList* list = keyList();
        return list ? list->keys() : nullptr;
    }
    std::ptrdiff_t position(std::string_view key) const;
    std::ptrdiff_t position(const Key& key) const;
    // Adds `key`, which no member has, as the key of the next member (at size_) and leaves
    // making the member to the caller, who has made room for its value. A key list the object
    // makes for it is made in `arena` when one is given.
    void addKey(const Key& key, NodeArena* arena = nullptr);
    // Makes the key list the object's alone, its keys exactly the object's, with room for `room`.
    void ownKeys(std::size_t room, NodeArena* arena = nullptr);
    void moveTo(std::size_t capacity);
    void growValues() { moveTo(capacity_ < 4 ? 4 : 2 * std::size_t(capacity_)); }
    void release() noexcept;

    // An object in a node is inline: it ends with the head of a block whose room is the rest of
    // the node's. Any other object, or one that outgrew that room, has a block of its own, or
    // kNoRoom while its capacity is 0. The key list is null while the object has no members.
    static constexpr Block kNoRoom{nullptr};
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ : 31;
    std::uint32_t inline_ : 1;
    union {
        Block own_;  // inline
        Block* block_ = const_cast<Block*>(&kNoRoom);
    };
};

// Room for the nodes of one tree as it is built (a decoded document), and for its objects' key
// lists. Nodes are laid out in order in chunks, and each chunk counts the nodes (and lists) it
// holds: it is freed with the last of them,
// whichever tree holds it then. So a value taken out of the tree keeps working after the tree and
// the arena are gone, values may be shared between trees, and a tree is modified as any other.
class NodeArena {
public:
    NodeArena() noexcept = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena() { finish(); }

    Value text(std::string_view s);
    // An empty array with room for n items in the block of its node.
    Value arrayWithRoom(std::size_t n);
    // An empty object with room for n members in the block of its node.
    Value objectWithRoom(std::size_t n);
    // objectWithRoom for n of at most Object::kLinearMax.
    Value smallObject(std::uint32_t n);
    // For a node whose size is learnt as it is built: grows the room of the block that ends at
    // `end` by `bytes` when it is the last one taken and its chunk has them.
    bool extend(void* end, std::size_t bytes) noexcept {
        if (end != next_ || static_cast<std::size_t>(end_ - next_) < bytes) return false;
        next_ += bytes;
        return true;
    }
    // Gives back the end of the block that ends at `end`, from `to` on, when it is the last one taken.
    bool giveBack(void* end, void* to) noexcept {
        if (end != next_) return false;
        next_ = static_cast<char*>(to);
        return true;
    }
    // Lets go of the chunk being filled; nodes made later start a new one.
    void finish() noexcept;

    // The size of the chunks past the first few.
    static constexpr std::size_t kLastChunk = 64 * 1024;

private:
    friend struct detail::ObjectNode;
    friend struct detail::KeyList;
    static constexpr std::size_t kFirstChunk = 2048;
    // Larger nodes are heap blocks of their own, so that no chunk is kept alive for much more
    // than it holds.
    static constexpr std::size_t kLargestInChunk = kLastChunk / 8;
    template <class N, class... A>
    N* make(A&&... args);
    // Room for a node: its block and its place for Node::chunk (0 for a heap block of its own).
    struct Room {
        void* block;
        std::uint32_t at;
    };
    // Room for a node of `bytes` (a multiple of 8).
    Room take(std::size_t bytes) {
        if (bytes <= kLargestInChunk && static_cast<std::size_t>(end_ - next_) >= bytes) [[likely]] {
            char* p = next_;
            next_ += bytes;
            return {p, static_cast<std::uint32_t>(static_cast<std::size_t>(p - chunk_) >> 3)};
        }
        return takeSlow(bytes);
    }
    Room takeSlow(std::size_t bytes);
    void grow();
    // Counts a node made in the room last taken, once it is built.
    void made(const Room& room) noexcept { given_ += room.at != 0; }

    char* chunk_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::uint64_t given_ = 0;   // nodes made in the current chunk
    std::size_t nextSize_ = 0;  // of the next chunk (0: the first size)
};

namespace detail {
struct ArrayNode : Node {
    explicit ArrayNode(Array v) : items(std::move(v)) {}
    // With room for n items right after the node.
    explicit ArrayNode(std::uint32_t n) noexcept
        : items(Array::InNode{}, n ? reinterpret_cast<Value*>(this + 1) : nullptr, n) {}
    Array items;
};
// An object's node, made with room for its first members in the same block.
struct ObjectNode : Node {
    explicit ObjectNode(std::uint32_t room) noexcept : members(Object::InNode{}, room) {}
    static ObjectNode* make(std::size_t room, NodeArena* arena = nullptr);
    static void free(ObjectNode* node) noexcept;
    Object members;
};
struct BytesNode : Node {
    explicit BytesNode(std::shared_ptr<Bytes> v) : bytes(std::move(v)) {}
    std::shared_ptr<Bytes> bytes;
};
struct DateNode : Node {
    explicit DateNode(std::shared_ptr<Date> v) : date(std::move(v)) {}
    std::shared_ptr<Date> date;
};
struct InstanceNode : Node {
    explicit InstanceNode(std::shared_ptr<Instance> v) : instance(std::move(v)) {}
    std::shared_ptr<Instance> instance;
};
struct FunctionNode : Node {
    explicit FunctionNode(Function v) : function(std::move(v)) {}
    Function function;
};
}  // namespace detail

inline const std::string& Value::asString() const {
    check(Kind::String);
    return node_ ? static_cast<const detail::StringNode*>(node_)->text : kEmptyText;
}
inline Array& Value::asArray() const { return node<detail::ArrayNode>(Kind::Array).items; }
inline Object& Value::asObject() const { return node<detail::ObjectNode>(Kind::Object).members; }
inline void Value::push(Value v) const { asArray().push_back(std::move(v)); }

template <class... A>
inline Value& Array::emplace_back(A&&... args) {
    if (size_ == capacity_) [[unlikely]] {
        Value v(std::forward<A>(args)...);  // before growing: it may be made of an item
        grow();
        return *new (data_ + size_++) Value(std::move(v));
    }
    Value* v = new (data_ + size_) Value(std::forward<A>(args)...);
    ++size_;
    return *v;
}

inline void Array::pop_back() noexcept { data_[--size_].~Value(); }

inline void Array::clear() noexcept {
    Value* items = data_;
    const std::uint32_t n = size_;
    size_ = 0;
    for (std::uint32_t i = 0; i < n; ++i) items[i].~Value();
}

inline detail::ObjectNode* detail::ObjectNode::make(std::size_t room, NodeArena* arena) {
    // The members are last: the room after the node is the room after them.
    static_assert(sizeof(ObjectNode) == sizeof(Node) + sizeof(Object) && alignof(Object) <= sizeof(Node));
    static_assert(sizeof(ObjectNode) % alignof(Value) == 0 && sizeof(Value) % 8 == 0);
    if (room > (std::size_t(1) << 31) - 1) throw std::length_error("object too large");
    const std::size_t bytes = sizeof(ObjectNode) + room * sizeof(Value);
    const NodeArena::Room at = arena ? arena->take(bytes) : NodeArena::Room{::operator new(bytes), 0};
    auto* node = new (at.block) ObjectNode(static_cast<std::uint32_t>(room));  // cannot throw
    node->chunk = at.at;
    if (arena) arena->made(at);
    return node;
}

inline void Object::assignLike(const Object& like, Value* from, std::size_t n) {
    if (size_ != 0 || n > like.size()) throw std::logic_error("assignLike: an empty object and at most the keys of the other");
    if (n == 0) return;
    if (n > capacity_) moveTo(n);
    detail::KeyList* shape = like.keyList();
    shape->refs.fetch_add(1, std::memory_order_relaxed);
    if (detail::KeyList* old = keyList()) detail::KeyList::release(old);
    setKeyList(shape);
    Value* to = values();
    for (; size_ < n; ++size_) new (to + size_) Value(std::move(from[size_]));
}

inline Value NodeArena::objectWithRoom(std::size_t n) {
    return Value(Value::Kind::Object, detail::ObjectNode::make(n, this));
}

inline Value NodeArena::smallObject(std::uint32_t n) {
    static_assert(sizeof(detail::ObjectNode) + Object::kLinearMax * sizeof(Value) <= kLargestInChunk);
    const std::size_t bytes = sizeof(detail::ObjectNode) + std::size_t(n) * sizeof(Value);
    if (n > Object::kLinearMax || static_cast<std::size_t>(end_ - next_) < bytes) [[unlikely]]
        return objectWithRoom(n);
    // In the chunk, past its head: never at place 0.
    auto* node = new (next_) detail::ObjectNode(n);
    node->chunk = static_cast<std::uint32_t>(static_cast<std::size_t>(next_ - chunk_) >> 3);
    next_ += bytes;
    ++given_;
    return Value(Value::Kind::Object, node);
}

// ECMAScript Number::toString: shortest round-trip digits, exponent from 1e21 and below 1e-6,
// "NaN", "Infinity", "-Infinity", and "0" for minus zero.
std::string numberToString(double n);

// A thrown value. Code that throws a Value (an Err, a code text) throws this; the loop
// hands the value to the uncaught-error hook.
struct Thrown : std::exception {
    explicit Thrown(Value v);
    Value value;
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

// The value of a caught exception: the Thrown value, or an Error made of what().
Value valueOfException(std::exception_ptr e);

}  // namespace rt
