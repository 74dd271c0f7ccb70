/*
 * Implements the storage and behaviour of dynamic values: counted nodes, the arrays and objects
 * inside them, and their text, cloning and comparison. A node lies either in a heap block of its
 * own or in an arena chunk, and its `chunk` field (0, or its distance from the chunk's head in
 * units of 8 bytes) tells how to free it. An object keeps its values in its own block and its keys
 * in a counted KeyList that several objects may share, so code that writes keys first makes sure
 * the list is held once. When the last hold of a value goes, destroy frees the tree below it with
 * a worklist instead of by recursion.
 */
#include "runtime/Value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>


namespace rt {

std::string Instance::toString() const { return "[object Object]"; }

// With name "TypeError" and message "bad" this gives "TypeError: bad"; an empty message gives the
// name alone, without the colon.
std::string Error::toString() const { return message.empty() ? name : name + ": " + message; }

// ---- Node blocks ----------------------------------------------------------

namespace {

// The head of an arena chunk: how many of its nodes are alive, plus kHeld while its arena may
// still make nodes in it.
struct Chunk {
    std::atomic<std::uint64_t> live;
    std::uint64_t size;  // in bytes, with the head
};
// The first node follows the head directly and places are counted in units of 8 bytes, so the head
// must fill whole units. As the head takes up the start, no node in a chunk has place 0, which is
// left to mean a heap block.
static_assert(sizeof(Chunk) % 8 == 0);
// Far above the number of nodes a chunk can hold, so nodes that die while the arena still fills
// the chunk cannot bring its count to zero.
constexpr std::uint64_t kHeld = std::uint64_t(1) << 62;

// Chunks of the largest size whose nodes all died, kept for the next ones the thread makes. A tree
// freed whole hands the heap a run of free memory that it may give back to the system at once,
// and the next tree of the size would take it back page by page; a few of the chunks freed first
// (the last made) kept aside leave the rest below them for the heap to reuse.
struct SpareChunks {
    static constexpr int kMax = 4;
    char* chunks[kMax];
    ~SpareChunks() {
        while (spareCount > 0) ::operator delete(chunks[--spareCount]);
        // A negative count fails both the test in releaseChunk and the one in grow, so chunks that
        // die later in the thread's exit go to the heap and not into the destroyed array.
        spareCount = -1;  // none kept from now on
    }
    // Kept apart from the array because a plain int has no destructor: it can still be read after
    // spareChunks is gone.
    static thread_local int spareCount;
};
thread_local int SpareChunks::spareCount = 0;
thread_local SpareChunks spareChunks;

void releaseChunk(char* chunk, std::uint64_t n) noexcept {
    auto* c = reinterpret_cast<Chunk*>(chunk);
    // fetch_sub returns the count from before, so equality with n means this call took the last of
    // it, and only one caller can see that. The acquire-release order makes other threads' last
    // uses of their nodes happen before the memory is given up.
    if (c->live.fetch_sub(n, std::memory_order_acq_rel) == n) {
        // Read before the head is destroyed, since the choice between keeping and freeing the
        // chunk still needs it.
        const std::uint64_t size = c->size;
        c->~Chunk();
        if (size == NodeArena::kLastChunk && SpareChunks::spareCount >= 0 &&
            SpareChunks::spareCount < SpareChunks::kMax) {
            spareChunks.chunks[SpareChunks::spareCount++] = chunk;
            return;
        }
        ::operator delete(chunk);
    }
}

// Frees the block of a node (or key list) whose destructor has run.
void freeBlock(void* node, std::uint32_t at) noexcept {
    // Place 0 is a block of its own. Otherwise the chunk's head lies `at` units back: a node with
    // place 5 starts 40 bytes after it.
    if (at == 0)
        ::operator delete(node);
    else
        releaseChunk(static_cast<char*>(node) - std::size_t(at) * 8, 1);
}

template <class N>
void dispose(N* node) noexcept {
    // Read before the destructor runs, as the field ends with the node.
    const std::uint32_t at = node->chunk;
    node->~N();
    freeBlock(node, at);
}

}  // namespace

NodeArena::Room NodeArena::takeSlow(std::size_t bytes) {
    // A large block gets place 0 and is freed by itself, so it neither uses up a chunk nor keeps
    // one alive.
    if (bytes > kLargestInChunk) return {::operator new(bytes), 0};
    grow();
    return take(bytes);
}

// Lets go of the current chunk, whose unused rest is given up, and starts one of twice the size,
// up to kLastChunk. If the allocation throws, finish has already left the arena without a chunk,
// which is a valid state to go on from.
void NodeArena::grow() {
    finish();
    const std::size_t size = nextSize_ ? nextSize_ : kFirstChunk;
    nextSize_ = std::min(2 * size, kLastChunk);
    // Spare chunks all have the size kLastChunk, as releaseChunk keeps no other, so they can serve
    // only a request for that size.
    if (size == kLastChunk && SpareChunks::spareCount > 0)
        chunk_ = spareChunks.chunks[--SpareChunks::spareCount];
    else
        chunk_ = static_cast<char*>(::operator new(size));
    new (chunk_) Chunk{{kHeld}, size};
    next_ = chunk_ + sizeof(Chunk);
    end_ = chunk_ + size;
    given_ = 0;
}

void NodeArena::finish() noexcept {
    if (!chunk_) return;
    // Swaps the arena's hold for the number of nodes really given. With 3 nodes given and 2 dead
    // the count is kHeld - 2; taking off kHeld - 3 leaves 1, and the death of the third node frees
    // the chunk. When all are dead already, or none was given, the chunk goes here.
    releaseChunk(chunk_, kHeld - given_);
    chunk_ = next_ = end_ = nullptr;
    given_ = 0;
}

template <class N, class... A>
N* NodeArena::make(A&&... args) {
    // Sizes in whole units of 8 bytes keep the next free room aligned and every place expressible
    // in such units.
    static_assert(sizeof(N) % 8 == 0 && alignof(N) <= 8);
    const Room at = take(sizeof(N));
    N* node;
    try {
        node = new (at.block) N(std::forward<A>(args)...);
    } catch (...) {
        if (at.at == 0) ::operator delete(at.block);  // room in a chunk stays unused
        throw;
    }
    node->chunk = at.at;
    // Reached only once the node is constructed, so a constructor that throws is not reported as a
    // node that will die later.
    made(at);
    return node;
}

Value NodeArena::text(std::string_view s) {
    // Empty text needs no node, so nothing is taken from the arena for it.
    if (s.empty()) return Value(std::string_view());
    return Value(Value::Kind::String, make<detail::StringNode>(std::string(s)));
}


// Takes one block for the node and, right behind it, room for n items. The assertion keeps the end
// of the node aligned for a Value, and n is checked before it enters the size arithmetic.
Value NodeArena::arrayWithRoom(std::size_t n) {
    static_assert(sizeof(detail::ArrayNode) % alignof(Value) == 0);
    if (n > Array::max_size()) throw std::length_error("array too large");
    const Room at = take(sizeof(detail::ArrayNode) + n * sizeof(Value));
    auto* node = new (at.block) detail::ArrayNode(static_cast<std::uint32_t>(n));  // cannot throw
    node->chunk = at.at;
    made(at);
    return Value(Value::Kind::Array, node);
}

// ---- Array ----------------------------------------------------------------

Array::Array(std::vector<Value>&& items) : Array(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())) {
    // Moving out leaves the vector full of moved-from values; clearing it makes the source plainly
    // empty.
    items.clear();
}

Array::operator std::vector<Value>() && {
    std::vector<Value> out(std::make_move_iterator(begin()), std::make_move_iterator(end()));
    // The moved-from items still count in size_, so they are destroyed here and the array ends
    // empty.
    clear();
    return out;
}

Array& Array::operator=(Array&& o) {
    // Without this test, clear would destroy the very items that are to be moved.
    if (this == &o) return *this;
    clear();
    // A block of the source's own changes hands by pointer. Items that lie in the source's node
    // cannot, since that memory belongs to the node, so they are brought over into this array's
    // room below.
    if (!o.inNode_) {
        freeBlock();
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
        capacity_ = o.capacity_;
        inNode_ = 0;
        o.capacity_ = 0;
        return *this;
    }
    reserve(o.size_);
    // Values are moved by their bits: the source's are left to be forgotten.
    std::memcpy(static_cast<void*>(data_), o.data_, o.size_ * sizeof(Value));
    // Setting the source's size to 0 without running destructors leaves each copied hold with
    // exactly one owner; destroying the source items would give up holds that this array now has.
    size_ = std::exchange(o.size_, 0);
    return *this;
}

// Moves the items to a heap block with room for n, which must be at least size_. The new block is
// allocated before anything is changed, so a throw leaves the array as it was, and the old block
// is freed without destructors because its items live on in the new one.
void Array::moveTo(size_type n) {
    if (n > max_size()) throw std::length_error("array too large");
    auto* block = static_cast<Value*>(::operator new(n * sizeof(Value)));
    if (size_) std::memcpy(static_cast<void*>(block), data_, size_ * sizeof(Value));  // by their bits, as above
    freeBlock();
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(n);
    inNode_ = 0;
}

void Array::resize(size_type n) {
    if (n <= size_) {
        while (size_ > n) pop_back();
        return;
    }
    reserve(n);
    // size_ goes up with each item made, so it counts only constructed ones at every step.
    for (Value* v = data_ + size_; size_ < n; ++size_) new (v++) Value();
}

void Array::resize(size_type n, const Value& v) {
    if (n <= size_) {
        while (size_ > n) pop_back();
        return;
    }
    const Value copy(v);  // before growing: it may be an item
    reserve(n);
    while (size_ < n) new (data_ + size_++) Value(copy);
}

Array::iterator Array::insert(const_iterator at, Value&& v) {
    // The place is kept as an index because appending may move the items to another block, which
    // would leave `at` dangling.
    const size_type i = static_cast<size_type>(at - begin()), old = size_;
    emplace_back(std::move(v));
    return rotateIn(i, old);
}

Array::iterator Array::insert(const_iterator at, size_type n, const Value& v) {
    const size_type i = static_cast<size_type>(at - begin()), old = size_;
    // resize copies v before it grows, so v may be an item of this very array.
    resize(size_ + n, v);
    return rotateIn(i, old);
}

Array::iterator Array::rotateIn(size_type i, size_type old) {
    // Brings the items appended from `old` on to place i and shifts the rest up. Inserting x at 1
    // into a, b, c first gives a, b, c, x; rotating with i = 1 and old = 3 gives a, x, b, c.
    std::rotate(begin() + i, begin() + old, end());
    return begin() + i;
}

Array::iterator Array::erase(const_iterator first, const_iterator last) {
    Value* to = begin() + (first - begin());
    const size_type n = static_cast<size_type>(last - first);
    // An empty range would otherwise move each following item onto itself.
    if (n == 0) return to;
    // Closes the gap, then drops the n leftovers at the end. Erasing places 1 and 2 of a, b, c, d
    // moves d to place 1, and two pops leave a, d.
    std::move(to + n, end(), to);
    for (size_type k = 0; k < n; ++k) pop_back();
    return to;
}

void Array::swap(Array& o) {
    // Exchanging pointers works only when both blocks are free of a node. Otherwise the three
    // moves below carry the items across, and each node keeps its own block.
    if (!inNode_ && !o.inNode_) {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        const std::uint32_t c = capacity_;
        capacity_ = o.capacity_;
        o.capacity_ = c;
        return;
    }
    Array t(std::move(o));
    o = std::move(*this);
    *this = std::move(t);
}

void Array::outOfRange() { throw std::out_of_range("array index out of range"); }

// ---- Key ------------------------------------------------------------------

Key::Key(std::string_view s) {
    // The length alone picks the form: up to kInlineMax bytes are kept in the key itself, longer
    // text in a node. The other text constructor and ofText split at the same length, so equal
    // texts get keys of the same form.
    if (s.size() <= kInlineMax) {
        setInline(s.data(), s.size());
        return;
    }
    setShared(new detail::StringNode(std::string(s)));
}

Key::Key(std::string&& s) {
    if (s.size() <= kInlineMax) {
        setInline(s.data(), s.size());
        return;
    }
    setShared(new detail::StringNode(std::move(s)));
}

// Takes a hold of the node given.
Key::Key(detail::StringNode* shared) noexcept { setShared(shared); }

Key Key::ofText(const Value& text) {
    const std::string& s = text.asString();
    if (s.size() <= kInlineMax) return Key(std::string_view(s));
    // A long key shares the text's node instead of copying it. The hold is counted here because
    // the constructor called next adds none. The node cannot be null, as the text is longer than
    // kInlineMax.
    text.node_->refs.fetch_add(1, std::memory_order_relaxed);
    return Key(static_cast<detail::StringNode*>(text.node_));
}

void Key::release(detail::StringNode* node) noexcept {
    if (detail::lastHold(node)) dispose(node);
}

// ---- Object ---------------------------------------------------------------

namespace {

using Entry = Object::Entry;

std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Enters key number `at` into the hash table. slots[0] holds the number of slots, a power of two,
// so that a mask replaces the remainder; slot s is slots[s + 1] and holds a key's position plus 1,
// with 0 for empty. A taken slot sends the search to the next one, from the last round to the
// first, so the table must never be full.
void indexKey(detail::KeyList& list, std::uint32_t at) {
    std::uint32_t* slots = list.slots;
    const std::size_t mask = slots[0] - 1;
    std::size_t s = hashOf(list.keys()[at].view()) & mask;
    while (slots[s + 1] != 0) s = (s + 1) & mask;
    slots[s + 1] = at + 1;
}

void reindex(detail::KeyList& list) {
    delete[] list.slots;
    // Nulled before the new table is asked for: if that allocation throws, releasing the list does
    // not delete the old table a second time.
    list.slots = nullptr;
    if (list.size <= Object::kLinearMax) return;
    // Takes the first power of two from 32 on that is at least twice the number of keys, so half
    // the slots or more stay empty. For an indexed list of 20 keys, 32 is less than 40, which
    // gives 64.
    std::uint32_t count = 32;
    while (count < 2 * list.size) count *= 2;
    list.slots = new std::uint32_t[count + 1]();
    list.slots[0] = count;
    for (std::uint32_t i = 0; i < list.size; ++i) indexKey(list, i);
}

}  // namespace

namespace detail {

// Allocates the list and room for n keys behind it in one block, from the arena if one is given.
// No key is constructed yet: the caller constructs them in order and raises `size` with each,
// since release destroys just `size` keys.
KeyList* KeyList::make(std::size_t n, NodeArena* arena) {
    static_assert(sizeof(KeyList) % 8 == 0 && sizeof(Key) % 8 == 0);
    if (n > (std::size_t(1) << 31) - 1) throw std::length_error("object too large");
    const std::size_t bytes = sizeof(KeyList) + n * sizeof(Key);
    const NodeArena::Room at = arena ? arena->take(bytes) : NodeArena::Room{::operator new(bytes), 0};
    auto* list = new (at.block) KeyList();
    list->capacity = static_cast<std::uint32_t>(n);
    list->chunk = at.at;
    if (arena) arena->made(at);
    return list;
}

void KeyList::release(KeyList* list, std::uint64_t n) noexcept {
    // When the count equals the caller's own n holds, nobody else can add or drop one, so the
    // costlier atomic subtraction is skipped. Otherwise the caller whose subtraction reaches zero
    // frees the list.
    if (!(list->refs.load(std::memory_order_acquire) == n || list->refs.fetch_sub(n, std::memory_order_acq_rel) == n))
        return;
    Key* keys = list->keys();
    for (std::uint32_t i = 0; i < list->size; ++i) keys[i].~Key();
    delete[] list->slots;
    const std::uint32_t at = list->chunk;
    list->~KeyList();
    freeBlock(list, at);
}

}  // namespace detail

Object::Block* Object::allocateBlock(std::size_t capacity) {
    return new (::operator new(sizeof(Block) + capacity * sizeof(Value))) Block{nullptr};
}

Object::Object(std::initializer_list<Entry> entries) : Object() {
    reserve(entries.size());
    // A key given twice keeps its first place and takes the last value.
    for (const auto& e : entries) set(e.first, e.second);
}

// Shares the other's keys.
Object::Object(const Object& o) : Object() {
    if (o.size_ == 0) return;
    block_ = allocateBlock(o.size_);
    capacity_ = o.size_;
    const Value* from = o.values();
    for (Value* to = block_->values(); size_ < o.size_; ++size_) new (to + size_) Value(from[size_]);
    block_->keys = o.keyList();
    // The shared list may be longer than this object; size_ tells how many of its keys count. The
    // next change of keys in either object finds the list held more than once and makes a list of
    // its own where it has to write.
    block_->keys->refs.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(Object&& o) noexcept : Object() { *this = std::move(o); }

Object& Object::operator=(const Object& o) {
    if (this != &o) {
        // The copy is complete before this object is touched, so a throw while copying leaves the
        // old members in place.
        Object copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Takes the other's block when it owns one; values in a node's block are moved one by one.
Object& Object::operator=(Object&& o) noexcept {
    if (this == &o) return *this;
    clear();
    if (!o.inline_) {
        freeBlock();
        block_ = std::exchange(o.block_, const_cast<Block*>(&kNoRoom));
        size_ = std::exchange(o.size_, 0);
        capacity_ = o.capacity_;
        inline_ = 0;
        o.capacity_ = 0;
        return *this;
    }
    if (capacity_ < o.size_) {
        freeBlock();
        block_ = allocateBlock(o.size_);
        capacity_ = o.size_;
        inline_ = 0;
    }
    Value* to = values();
    Value* from = o.values();
    for (; size_ < o.size_; ++size_) new (to + size_) Value(std::move(from[size_]));
    if (detail::KeyList* list = o.keyList()) {
        setKeyList(list);
        // The hold of the key list has passed to this object. Unless the source forgets the list
        // first, the clear below would give up that same hold once more.
        o.setKeyList(nullptr);
    }
    o.clear();
    return *this;
}

Object::~Object() { release(); }

void Object::release() noexcept {
    clear();
    freeBlock();
    block_ = const_cast<Block*>(&kNoRoom);
    capacity_ = 0;
    inline_ = 0;
}

void Object::clear() {
    Value* values = this->values();
    for (std::uint32_t i = size_; i > 0; --i) values[i - 1].~Value();
    size_ = 0;
    // The pointer is written only when there is a list. An object without room points at the
    // shared constant kNoRoom, which must not be written to. The block itself is kept for new
    // members.
    if (detail::KeyList* list = keyList()) {
        setKeyList(nullptr);
        detail::KeyList::release(list);
    }
}

void Object::reserve(std::size_t n) {
    if (n > capacity_) moveTo(n);
}

// Moves the values into a block of their own with room for `capacity`.
void Object::moveTo(std::size_t capacity) {
    if (capacity > (std::uint32_t(1) << 31) - 1) throw std::length_error("object too large");
    Block* block = allocateBlock(capacity);
    // The pointer moves over together with its hold, so the count stays as it is.
    block->keys = keyList();
    Value* from = values();
    Value* to = block->values();
    for (std::uint32_t i = 0; i < size_; ++i) {
        new (to + i) Value(std::move(from[i]));
        // freeBlock frees memory only, so each moved-from value is ended here.
        from[i].~Value();
    }
    freeBlock();
    block_ = block;
    capacity_ = static_cast<std::uint32_t>(capacity);
    inline_ = 0;
}

// Gives the object a key list held by it alone, with at least `room` places. Just the first size_
// keys are copied, which drops those of longer objects that shared the old list. The old list is
// let go only after the new one is complete and indexed, so a throw leaves the object with the
// keys it had.
void Object::ownKeys(std::size_t room, NodeArena* arena) {
    detail::KeyList* old = keyList();
    detail::KeyList* list = detail::KeyList::make(std::max<std::size_t>(room, size_), arena);
    for (; list->size < size_; ++list->size) new (list->keys() + list->size) Key(old->keys()[list->size]);
    try {
        reindex(*list);
    } catch (...) {
        detail::KeyList::release(list);
        throw;
    }
    if (old) detail::KeyList::release(old);
    setKeyList(list);
}

// Makes `key` the key at place size_, before the caller raises size_. The key must not be a member
// yet, and the object must have a block, as the list pointer is kept there.
void Object::addKey(const Key& key, NodeArena* arena) {
    detail::KeyList* list = keyList();
    // This is how objects built in the same order keep one list. With a shared list x, y, z, an
    // object of x and y that adds z writes nothing; adding w instead gives it a list of its own,
    // x, y, w.
    if (list && size_ < list->size && list->keys()[size_] == key) return;  // the list's next key
    if (list && list->refs.load(std::memory_order_acquire) == 1 && list->size > size_) {
        // Ours alone, with keys past ours (members erased or a shape of longer objects): cut.
        for (std::uint32_t i = list->size; i > size_; --i) list->keys()[i - 1].~Key();
        list->size = size_;
        reindex(*list);
    }
    if (!list || list->size == list->capacity || list->refs.load(std::memory_order_acquire) != 1) {
        // Doubling keeps repeated adding cheap: the first list has room for 4 keys, and a full one
        // of 8 is replaced by one of 16.
        ownKeys(size_ < 2 ? 4 : 2 * std::size_t(size_), arena);
        list = keyList();
    }
    new (list->keys() + list->size) Key(key);
    ++list->size;
    // The table is kept at most half full. One of 64 slots takes keys up to the 32nd; for the
    // 33rd, 66 exceeds 64 and reindex builds one of 128.
    if (list->slots && 2 * list->size <= list->slots[0])
        indexKey(*list, list->size - 1);
    else if (list->size > kLinearMax)
        reindex(*list);
}

// Small objects are searched in order, a short key as a key of its own (compared by its bytes);
// the index exists only past kLinearMax keys of the list, and keys past the object's are not its.
std::ptrdiff_t Object::position(std::string_view key) const {
    if (size_ <= kLinearMax) {
        if (key.size() <= Key::kInlineMax) return position(Key(key));
        const Key* keys = keyData();
        for (std::uint32_t i = 0; i < size_; ++i)
            if (keys[i] == key) return i;
        return -1;
    }
    const detail::KeyList* list = keyList();
    // The table surely exists here: the list has at least size_ keys, more than kLinearMax, and
    // lists of that length are indexed.
    const std::uint32_t* slots = list->slots;
    const Key* keys = list->keys();
    const std::size_t mask = slots[0] - 1;
    for (std::size_t s = hashOf(key) & mask;; s = (s + 1) & mask) {
        const std::uint32_t at = slots[s + 1];
        if (at == 0) return -1;
        // Keys in a list are distinct, so the first match settles it. A match past size_ belongs
        // to a longer object that shares the list and counts as not found.
        if (keys[at - 1] == key) return at <= size_ ? std::ptrdiff_t(at) - 1 : -1;
    }
}

std::ptrdiff_t Object::position(const Key& key) const {
    // The two overloads hand over to each other under opposite conditions, large objects here and
    // short keys in small objects there, so they cannot call each other without end.
    if (size_ > kLinearMax) return position(key.view());
    const Key* keys = keyData();
    for (std::uint32_t i = 0; i < size_; ++i)
        if (keys[i] == key) return i;
    return -1;
}

const Value* Object::find(std::string_view key) const {
    std::ptrdiff_t i = position(key);
    return i < 0 ? nullptr : values() + i;
}

Value* Object::find(std::string_view key) {
    std::ptrdiff_t i = position(key);
    return i < 0 ? nullptr : values() + i;
}

Value Object::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

void Object::set(std::string_view key, Value v) { (*this)[key] = std::move(v); }

Value& Object::operator[](std::string_view key) {
    if (Value* v = find(key)) return *v;
    // The order matters: the values grow first because the key list pointer sits in their block,
    // addKey reads size_ as the new key's place, and size_ goes up last. The reference returned is
    // good only until the values move, as adding another member may do.
    if (size_ == capacity_) growValues();
    addKey(Key(key));
    return *new (values() + size_++) Value();
}

Value Object::assign(Key key, Value v) {
    if (std::ptrdiff_t at = position(key); at >= 0) {
        // After the swap v holds the old value, which goes back to the caller instead of being
        // released inside the object. A new member gives back undefined.
        values()[at].swap(v);
        return v;
    }
    if (size_ == capacity_) growValues();
    addKey(key);
    new (values() + size_) Value(std::move(v));
    ++size_;
    return Value();
}

// Moves n entries in. If the object is empty and the entries' keys match the first n keys of
// `like`, in order, it shares that key list and returns true. Otherwise each entry goes through
// assign, and replaced values that are not primitive are handed to `replaced` if it is given.
bool Object::assignAll(Entry* from, std::size_t n, std::vector<Value>* replaced, const Object* like) {
    if (size_ + n > capacity_) moveTo(size_ + n);
    detail::KeyList* shape = like ? like->keyList() : nullptr;
    if (shape && size_ == 0 && n && n <= shape->size) {
        // Keys equal to the first of a list are distinct: no member replaces another.
        const Key* keys = shape->keys();
        std::size_t i = 0;
        while (i < n && from[i].first == keys[i]) ++i;
        if (i == n) {
            setKeyList(shape);
            shape->refs.fetch_add(1, std::memory_order_relaxed);
            Value* to = values();
            for (; size_ < n; ++size_) new (to + size_) Value(std::move(from[size_].second));
            return true;
        }
    }
    // Must come before ownKeys: with nothing to add the object may still point at the constant
    // kNoRoom, where no key list can be stored.
    if (n == 0) return false;
    // Room for all the new keys is made at once, so the loop does not grow the list step by step.
    if (const detail::KeyList* list = keyList(); !list || list->capacity < size_ + n) ownKeys(size_ + n);
    for (Entry* e = from; e != from + n; ++e) {
        Value old = assign(std::move(e->first), std::move(e->second));
        if (replaced && !old.isPrimitive()) replaced->push_back(std::move(old));
    }
    return false;
}

bool Object::erase(std::string_view key) {
    std::ptrdiff_t pos = position(key);
    if (pos < 0) return false;
    // The keys are about to be shifted in place, so a list that others hold, or that goes on past
    // this object's keys, is replaced by an exact copy first.
    if (const detail::KeyList* list = keyList(); list->refs.load(std::memory_order_acquire) != 1 || list->size != size_)
        ownKeys(size_);
    detail::KeyList* list = keyList();
    Key* keys = list->keys();
    Value* values = this->values();
    for (std::uint32_t i = static_cast<std::uint32_t>(pos) + 1; i < size_; ++i) {
        keys[i - 1] = std::move(keys[i]);
        values[i - 1] = std::move(values[i]);
    }
    --size_;
    keys[size_].~Key();
    values[size_].~Value();
    list->size = size_;
    // Every key after the erased one has a new position, so the table is rebuilt whole. Erasing
    // therefore costs time in proportion to the object's size, wherever the key stood.
    reindex(*list);
    if (size_ == 0) {
        setKeyList(nullptr);
        detail::KeyList::release(list);
    }
    return true;
}

std::vector<std::string> Object::keys() const {
    std::vector<std::string> out;
    out.reserve(size_);
    for (const auto& e : *this) out.push_back(e.first.str());
    return out;
}

namespace detail {

void ObjectNode::free(ObjectNode* node) noexcept { dispose(node); }

}  // namespace detail

// ---- Value ----------------------------------------------------------------

using namespace detail;

const std::string Value::kEmptyText;

// An empty string is stored as a null node_, so code that follows node_ must test it first, as
// destroy does.
Value::Value(std::string s) : kind_(Kind::String), node_(s.empty() ? nullptr : new StringNode(std::move(s))) {}

Value::Value(std::string_view s)
    : kind_(Kind::String), node_(s.empty() ? nullptr : new StringNode(std::string(s))) {}

Value::Value(const Key& k) : kind_(Kind::String), node_(nullptr) {
    // A long key already has its text in a node, which the value shares by adding a hold; a short
    // one has none, so its text is copied into a new node.
    if (k.shared()) {
        node_ = k.node();
        node_->refs.fetch_add(1, std::memory_order_relaxed);
    } else if (!k.empty()) {
        node_ = new StringNode(k.str());
    }
}

Value::Value(Array a) : kind_(Kind::Array), node_(new ArrayNode(std::move(a))) {}

Value::Value(Object o) : kind_(Kind::Object), node_(ObjectNode::make(0)) {
    static_cast<ObjectNode*>(node_)->members = std::move(o);
}

// A null pointer gives an empty byte array and an invalid date, never a value that cannot be read.
Value::Value(std::shared_ptr<Bytes> b)
    : kind_(Kind::Bytes), node_(new BytesNode(b ? std::move(b) : std::make_shared<Bytes>())) {}

Value::Value(std::shared_ptr<Date> d)
    : kind_(Kind::Date),
      node_(new DateNode(d ? std::move(d) : std::make_shared<Date>(Date{std::numeric_limits<double>::quiet_NaN()}))) {}

Value::Value(std::shared_ptr<Instance> i, InstanceTag) : kind_(Kind::Instance), node_(new InstanceNode(std::move(i))) {}

Value::Value(Function f) : kind_(Kind::Function), node_(new FunctionNode(std::move(f))) {}

// Throws the exception that std::get throws for a variant holding another alternative.
void Value::wrongKind() { throw std::bad_variant_access(); }

Bytes& Value::asBytes() const { return *node<BytesNode>(Kind::Bytes).bytes; }

Date& Value::asDate() const { return *node<DateNode>(Kind::Date).date; }

const std::shared_ptr<Instance>& Value::instance() const { return node<InstanceNode>(Kind::Instance).instance; }

const Function& Value::asFunction() const { return node<FunctionNode>(Kind::Function).function; }

namespace {

void deleteNode(Value::Kind kind, Node* node) noexcept {
    using K = Value::Kind;
    switch (kind) {
        case K::String: dispose(static_cast<StringNode*>(node)); break;
        case K::Array: dispose(static_cast<ArrayNode*>(node)); break;
        case K::Object: ObjectNode::free(static_cast<ObjectNode*>(node)); break;
        case K::Bytes: dispose(static_cast<BytesNode*>(node)); break;
        case K::Date: dispose(static_cast<DateNode*>(node)); break;
        case K::Instance: dispose(static_cast<InstanceNode*>(node)); break;
        case K::Function: dispose(static_cast<FunctionNode*>(node)); break;
        default: break;
    }
}

// Disposes of the nodes of a tree being freed. Those of one arena chunk mostly die one after the
// other: the chunk's count is given back once for them.
class Disposal {
public:
    Disposal() = default;
    Disposal(const Disposal&) = delete;
    Disposal& operator=(const Disposal&) = delete;
    ~Disposal() {
        flush();
        flushKeys();
    }

    template <class N>
    void operator()(N* node) noexcept {
        node->~N();
        forget(node);
    }
    // Frees the block of a node that holds nothing, without its destructor.
    void forget(Node* node) noexcept {
        const std::uint32_t at = node->chunk;
        if (at == 0) {
            ::operator delete(node);
            return;
        }
        char* chunk = reinterpret_cast<char*>(node) - std::size_t(at) * 8;
        // Nodes not yet given back keep their chunk's count above zero, so the chunk cannot be
        // freed and its address reused while chunk_ names it. Five nodes of one chunk met in a row
        // cost a single atomic subtraction of 5.
        if (chunk != chunk_) {
            flush();
            chunk_ = chunk;
        }
        ++count_;
    }

    // Gives up a hold of a key list; the holds of one list, mostly met one after the other, are
    // given up at once.
    void release(KeyList* list) noexcept {
        // The pending holds keep list_ alive in the same way, so an equal address does mean the
        // same list.
        if (list != list_) {
            flushKeys();
            list_ = list;
        }
        ++keyHolds_;
    }

private:
    void flush() noexcept {
        if (count_) releaseChunk(chunk_, count_);
        count_ = 0;
    }
    void flushKeys() noexcept {
        if (keyHolds_) KeyList::release(list_, keyHolds_);
        keyHolds_ = 0;
    }
    char* chunk_ = nullptr;
    std::uint64_t count_ = 0;
    KeyList* list_ = nullptr;
    std::uint32_t keyHolds_ = 0;
};

}  // namespace

// A dying container gives up its members' holds itself, handing its dying nested containers to a
// worklist, so that freeing goes no deeper than one level whatever the depth. What is left of it
// then holds nothing: its block (and its items' or members' own block) is freed without the
// destructors, which would only find nothing to release. An array frees the dying objects among
// its items as it meets them (their own nested containers go to the worklist): most objects of a
// tree are items of arrays.
void Value::destroy(Kind kind, Node* node) noexcept {
    if (kind != Kind::Array && kind != Kind::Object) {
        deleteNode(kind, node);
        return;
    }
    Disposal dispose;
    std::vector<std::pair<Kind, Node*>> dead;
    // Gives up the hold of a value; true when it was the last hold of an object, left to the caller.
    const auto giveUp = [&](const Value& v) __attribute__((always_inline)) {
        // A string may have no node when it is empty. If other holds remain, the node lives on and
        // lastHold has only given up this one.
        if (!v.holdsNode() || !v.node_ || !lastHold(v.node_)) return false;
        if (v.kind_ == Kind::Object) return true;
        if (v.kind_ == Kind::String)
            dispose(static_cast<StringNode*>(v.node_));
        else if (v.kind_ == Kind::Array)
            dead.emplace_back(v.kind_, v.node_);
        else
            deleteNode(v.kind_, v.node_);
        return false;
    };
    const auto freeObject = [&](ObjectNode* o) __attribute__((always_inline)) {
        Object& members = o->members;
        const Value* v = members.values();
        const Value* const end = v + members.size_;
        while (v != end && !v->holdsNode()) ++v;  // most members hold none
        for (; v != end; ++v)
            if (giveUp(*v)) dead.emplace_back(Kind::Object, v->node_);
        // Inline members lie in the node's own block and need no freeing of their own. An object
        // with neither inline members nor capacity points at kNoRoom, which was never allocated.
        if (members.inline_) {
            if (KeyList* list = members.own_.keys) dispose.release(list);
        } else if (members.capacity_) {
            if (KeyList* list = members.block_->keys) dispose.release(list);
            ::operator delete(members.block_);
        }
        dispose.forget(o);
    };
    // Each round frees one container and puts the dying ones nested in it on the list. For an
    // array of objects that each hold an array, the objects are freed in the first round and the
    // inner arrays one by one in later rounds, so the stack stays flat however deep the tree is.
    for (;;) {
        if (kind == Kind::Array) {
            auto* a = static_cast<ArrayNode*>(node);
            Array& items = a->items;
            for (const Value& e : items) {
                if (e.kind_ != Kind::Object)
                    giveUp(e);
                else if (lastHold(e.node_))  // an object always has its node
                    freeObject(static_cast<ObjectNode*>(e.node_));
            }
            items.freeBlock();
            dispose.forget(a);
        } else {
            freeObject(static_cast<ObjectNode*>(node));
        }
        if (dead.empty()) return;
        std::tie(kind, node) = dead.back();
        dead.pop_back();
    }
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

Value Value::objectWithRoom(std::size_t n) { return Value(Kind::Object, ObjectNode::make(n)); }

namespace {

// The key lists of the objects this thread made last with Value::object, by their first key: the
// next one of the same keys shares its list.
struct MadeShapes {
    std::array<KeyList*, 32> lists{};
    MadeShapes() = default;
    MadeShapes(const MadeShapes&) = delete;
    MadeShapes& operator=(const MadeShapes&) = delete;
    // The table has a hold of its own on each list; giving these up at the thread's end frees the
    // lists that no object uses any more.
    ~MadeShapes() {
        for (KeyList* list : lists)
            if (list) KeyList::release(list);
    }
};
thread_local MadeShapes madeShapes;

}  // namespace

Value Value::object(std::initializer_list<std::pair<std::string, Value>> members) {
    Value v = objectWithRoom(members.size());
    Object& o = v.asObject();
    if (members.size() == 0) return v;
    // A reference to the table's slot, so that the assignment further down replaces the shape kept
    // there. First keys that hash to the same slot take turns in it, which costs sharing but not
    // correctness.
    KeyList*& shape = madeShapes.lists[hashOf(members.begin()->first) % madeShapes.lists.size()];
    if (shape && shape->size >= members.size()) {
        // Keys equal to the first of a list are distinct: no member replaces another.
        const Key* key = shape->keys();
        auto m = members.begin();
        while (m != members.end() && *key == m->first) ++m, ++key;
        if (m == members.end()) {
            o.setKeyList(shape);
            shape->refs.fetch_add(1, std::memory_order_relaxed);
            Value* values = o.values();
            for (const auto& member : members) new (values + o.size_++) Value(member.second);
            return v;
        }
    }
    for (const auto& m : members) o.set(m.first, m.second);
    // No kept shape matched, so the list just built takes the slot: the old one loses the table's
    // hold and the new one gains it.
    if (o.keyList() != shape) {
        if (shape) KeyList::release(shape);
        shape = o.keyList();
        shape->refs.fetch_add(1, std::memory_order_relaxed);
    }
    return v;
}

Value Value::bytes(Bytes b) { return Value(std::make_shared<Bytes>(std::move(b))); }

Value Value::date(double ms) { return Value(std::make_shared<Date>(Date{ms})); }

bool Value::truthy() const {
    switch (kind()) {
        case Kind::Undefined:
        case Kind::Null: return false;
        case Kind::Bool: return asBool();
        case Kind::Number: {
            double d = asNumber();
            // Zero, negative zero and NaN are false; empty arrays and objects fall to the default
            // and are true.
            return d != 0 && !std::isnan(d);
        }
        case Kind::String: return !asString().empty();
        default: return true;
    }
}

Value Value::get(std::string_view key) const {
    if (!isObject()) return Value();
    return asObject().get(key);
}

bool Value::has(std::string_view key) const { return isObject() && asObject().has(key); }

void Value::set(std::string_view key, Value v) const { asObject().set(key, std::move(v)); }

Value& Value::operator[](std::string_view key) { return asObject()[key]; }

const Value& Value::operator[](std::string_view key) const {
    // One undefined value shared by all failed lookups, so a reference can be returned without
    // adding a member as the non-const operator does.
    static const Value missing;
    const Value* v = asObject().find(key);
    return v ? *v : missing;
}

Value& Value::operator[](std::size_t i) { return asArray().at(i); }

const Value& Value::operator[](std::size_t i) const { return asArray().at(i); }

std::size_t Value::size() const {
    switch (kind()) {
        case Kind::Array: return asArray().size();
        case Kind::Object: return asObject().size();
        case Kind::Bytes: return asBytes().size();
        default: return 0;
    }
}

namespace {

std::string arrayText(const Array& a, std::unordered_set<const void*>& seen);

std::string textOf(const Value& v, std::unordered_set<const void*>& seen) {
    if (v.isArray()) return arrayText(v.asArray(), seen);
    return v.toString();
}

std::string arrayText(const Array& a, std::unordered_set<const void*>& seen) {
    // A cycle prints as empty, as ECMAScript's join does.
    if (!seen.insert(&a).second) return "";
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += ',';
        // Nullish items leave only their commas: 1, null, 2 prints as "1,,2".
        if (!a[i].isNullish()) out += textOf(a[i], seen);
    }
    // `seen` holds just the arrays being printed around this point. Taking this one out again lets
    // an array that occurs twice side by side print both times, while one that contains itself
    // prints as empty inside.
    seen.erase(&a);
    return out;
}

}  // namespace

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Undefined: return "undefined";
        case Kind::Null: return "null";
        case Kind::Bool: return asBool() ? "true" : "false";
        case Kind::Number: return numberToString(asNumber());
        case Kind::String: return asString();
        case Kind::Array: {
            std::unordered_set<const void*> seen;
            return arrayText(asArray(), seen);
        }
        case Kind::Object: return "[object Object]";
        case Kind::Bytes: {
            const Bytes& b = asBytes();
            return std::string(b.begin(), b.end());
        }
        case Kind::Date: return numberToString(asDate().ms);
        case Kind::Instance: return instance() ? instance()->toString() : "null";
        case Kind::Function: return "function Function() {}";
    }
    return "";
}

namespace {

using Copies = std::unordered_map<const void*, Value>;

Value cloneInto(const Value& v, Copies& copies) {
    // Only arrays and objects are copied; bytes, dates, instances and functions come back as the
    // value given, so a clone shares them with its source.
    if (!v.isArray() && !v.isObject()) return v;
    // The copy is entered in the map before its items are cloned. A cycle then finds the copy
    // under way and ends, and a container reached by two paths is copied once, so the clone has
    // the same sharing as the source.
    auto [it, added] = copies.try_emplace(v.identity());
    if (!added) return it->second;
    if (v.isArray()) {
        it->second = Value(Array());
        // A handle of its own, because cloning the items adds to the map and may rehash it, which
        // makes `it` invalid.
        Value copy = it->second;
        Array& a = copy.asArray();
        a.reserve(v.asArray().size());
        for (const Value& e : v.asArray()) a.push_back(cloneInto(e, copies));
        return copy;
    }
    it->second = Value::objectWithRoom(v.asObject().size());
    Value copy = it->second;
    Object& o = copy.asObject();
    for (const auto& [k, e] : v.asObject()) o.assign(k, cloneInto(e, copies));
    return copy;
}

}  // namespace

Value Value::clone() const {
    Copies copies;
    return cloneInto(*this, copies);
}

const void* Value::identity() const {
    switch (kind()) {
        case Kind::Array: return &asArray();
        case Kind::Object: return &asObject();
        case Kind::Bytes: return &asBytes();
        case Kind::Date: return &asDate();
        // The instance's address and not the node's, so values made separately from one shared
        // pointer count as the same.
        case Kind::Instance: return instance().get();
        case Kind::Function: return node_;
        default: return nullptr;
    }
}

bool Value::strictEquals(const Value& o) const {
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::Undefined:
        case Kind::Null: return true;
        case Kind::Bool: return asBool() == o.asBool();
        // Plain number comparison, so NaN differs from itself here, unlike in deepEquals.
        case Kind::Number: return asNumber() == o.asNumber();
        case Kind::String: return asString() == o.asString();
        default: return identity() == o.identity();
    }
}

namespace {

struct PairHash {
    std::size_t operator()(const std::pair<const void*, const void*>& p) const {
        return std::hash<const void*>{}(p.first) * 31 + std::hash<const void*>{}(p.second);
    }
};
// Container pairs under comparison or found equal: meeting one again adds nothing.
using Compared = std::unordered_set<std::pair<const void*, const void*>, PairHash>;

bool equalIn(const Value& x, const Value& y, Compared& compared) {
    using K = Value::Kind;
    if (x.kind() != y.kind()) return false;
    switch (x.kind()) {
        case K::Number: {
            double a = x.asNumber(), b = y.asNumber();
            return a == b || (std::isnan(a) && std::isnan(b));
        }
        case K::Array: {
            const Array &a = x.asArray(), &b = y.asArray();
            if (&a == &b) return true;
            if (a.size() != b.size()) return false;
            // A pair met before is taken as equal, which ends cycles: for a = [a] and b = [b] the
            // inner pair is the outer one again. This cannot hide a difference, since the first
            // comparison of that pair would return false and end the whole search.
            if (!compared.emplace(&a, &b).second) return true;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!equalIn(a[i], b[i], compared)) return false;
            return true;
        }
        case K::Object: {
            const Object &a = x.asObject(), &b = y.asObject();
            if (&a == &b) return true;
            if (a.size() != b.size()) return false;
            if (!compared.emplace(&a, &b).second) return true;
            // The order of members does not matter. With equal sizes and distinct keys, finding
            // each key of a in b is enough.
            for (const auto& [k, e] : a) {
                const Value* f = b.find(k);
                if (!f || !equalIn(e, *f, compared)) return false;
            }
            return true;
        }
        case K::Bytes: return x.asBytes() == y.asBytes();
        case K::Date: {
            double a = x.asDate().ms, b = y.asDate().ms;
            return a == b || (std::isnan(a) && std::isnan(b));
        }
        default: return x.strictEquals(y);
    }
}

}  // namespace

bool Value::deepEquals(const Value& o) const {
    Compared compared;
    return equalIn(*this, o, compared);
}

// ---- Thrown values --------------------------------------------------------

Thrown::Thrown(Value v) : value(std::move(v)), text(value.toString()) {}

Value valueOfException(std::exception_ptr e) {
    try {
        // Rethrowing is how the stored exception's type is found again. The handlers are tried in
        // order, so a Thrown gives back its own value and other exceptions become an Error
        // instance. `e` must not be null.
        std::rethrow_exception(e);
    } catch (const Thrown& t) {
        return t.value;
    } catch (const std::exception& ex) {
        return Value(std::make_shared<Error>(ex.what()));
    } catch (...) {
        return Value(std::make_shared<Error>("unknown exception"));
    }
}

}  // namespace rt
