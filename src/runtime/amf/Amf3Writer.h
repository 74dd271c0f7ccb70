// Writes rt::Value as AMF3. Texts, traits and containers are written once and referenced after.
// Whole numbers in the 29-bit range become integers, other numbers doubles. Objects are dynamic
// anonymous objects, except those whose CLASS_KEY names a registered alias: these are sealed
// typed objects with their members in order. Class instances go through the alias describer;
// functions are written as undefined. A container that holds itself is refused (the reader
// refuses cycles too), so what is written can always be read back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Amf3Writer {
public:
    // Appends one value, with fresh reference tables; false with error() set when some part of
    // it cannot be written (the output then holds nothing of it).
    bool write(const Value& v);
    const Bytes& bytes() const { return out_; }
    Bytes take() { return std::move(out_); }
    const std::string& error() const { return error_; }

    static std::optional<Bytes> encode(const Value& v, std::string* error = nullptr);

private:
    struct Failure {};
    // A slot of the text table: a text written so far. Its first and last 8 bytes (for a shorter
    // text, the bytes themselves) tell most texts apart without reading the text; a text of more
    // than 16 bytes is compared with its bytes written at `at` in the buffer.
    struct TextSlot {
        std::uint64_t head;
        std::uint64_t tail;
        std::uint32_t size;
        std::uint32_t number;  // its reference number plus one; 0 for a free slot
        std::size_t at;
    };
    // The key last written at a place among an object's members, and its text's number: objects
    // alike in shape find their keys here with a compare each.
    struct KeyMemo {
        Key key;
        std::uint32_t number;
    };
    // A slot of the container table, null for a free one.
    struct RefSlot {
        const void* id;
        std::uint32_t number;
        bool open;  // being written: met again, it holds itself
    };

    // Where the next byte goes. The functions that write take it and give it back moved on, so it
    // stays in a register rather than being stored after every byte.
    using Put = std::uint8_t*;

    Bytes out_;
    // While writing, the output goes to buffer_, sized past what is written up to end_. It is
    // appended to out_ when the value is whole.
    Bytes buffer_;
    std::uint8_t* end_ = nullptr;
    std::string error_;
    std::vector<TextSlot> texts_;
    std::uint32_t textCount_ = 0;
    // For the first members of an object; those before keyCount_ hold a key, never CLASS_KEY.
    std::array<KeyMemo, 16> keys_{};
    std::uint32_t keyCount_ = 0;
    std::vector<RefSlot> refs_;
    std::uint32_t refCount_ = 0;     // entries in refs_
    std::uint32_t objectCount_ = 0;  // numbers given to containers, dates and byte arrays
    std::unordered_map<std::string, std::uint32_t> traits_;  // typed traits by alias and members
    std::uint32_t traitCount_ = 0;
    std::int64_t anonymousTraits_ = -1;  // the traits number of anonymous objects, once written
    std::string signature_;
    int depth_ = 0;
    // Members made for class instances, kept until the write ends: a container they made must not
    // die and leave its address to another while its number is in the table.
    std::vector<Object> described_;

    [[noreturn]] void fail(const std::string& reason);
    void release();
    Put room(Put p, std::size_t n) { return static_cast<std::size_t>(end_ - p) < n ? grow(p, n) : p; }
    Put grow(Put p, std::size_t n);
    // Needs room for 4 bytes.
    Put u29(Put p, std::uint32_t v) {
        if (v < 0x80) {
            *p = static_cast<std::uint8_t>(v);
            return p + 1;
        }
        return u29Long(p, v);
    }
    Put u29Long(Put p, std::uint32_t v);
    Put string(Put p, const char* s, std::size_t n);
    // Sets `number` to the text's reference number.
    Put text(Put p, const char* s, std::size_t n, std::uint32_t& number);
    void growTexts();
    [[gnu::always_inline]] Put value(Put p, const Value& v) { return valueIn(room(p, 16), v); }
    // Needs room for 16 bytes.
    Put valueIn(Put p, const Value& v);
    // Needs room for 9 bytes.
    Put number(Put p, double d);
    // Undefined, null, a boolean or a number (needs room for 9 bytes).
    Put scalarIn(Put p, const Value& v);
    // An array's item of a remembered shape and scalar members, or null, writing nothing.
    Put flatObject(Put p, const Value& v);
    Put textValue(Put p, const Value& v);
    Put dateOrBytes(Put p, const Value& v);
    RefSlot& refSlot(const void* id);
    void growRefs();
    template <class F>
    Put container(Put p, const Value& v, F&& writeContent);
    Put array(Put p, const Value& v);
    // An array's count and items, after its marker (with room for 8 bytes).
    Put arrayItems(Put p, const Array& a);
    Put object(Put p, const Value& v);
    Put instance(Put p, const Value& v);
    Put anonymousTraits(Put p);
    Put members(Put p, const Object& o);
    // members() out of line, for objects that more than one value holds.
    Put sharedMembers(Put p, const Object& o);
    Put dynamicMembers(Put p, const Object& o);
    Put typedMembers(Put p, const Object& o, const std::string& alias);
};

}  // namespace rt
