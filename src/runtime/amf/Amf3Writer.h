// Writes rt::Value as AMF3. Texts, traits and containers are written once and referenced after.
// Whole numbers in the 29-bit range become integers, other numbers doubles. Objects are dynamic
// anonymous objects, except those whose CLASS_KEY names a registered alias: these are sealed
// typed objects with their members in order. Class instances go through the alias describer;
// functions are written as undefined. A container that holds itself is refused (the reader
// refuses cycles too), so what is written can always be read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    Bytes out_;
    std::string error_;
    // Texts written so far, their place in the list being their reference number; found
    // through an open-addressing table of list positions plus one (0 for a free slot).
    std::vector<std::string> texts_;
    std::vector<std::uint32_t> slots_;
    std::unordered_map<const void*, std::uint32_t> objects_;
    std::unordered_set<const void*> open_;  // containers being written
    std::unordered_map<std::string, std::uint32_t> traits_;
    std::int64_t anonymousTraits_ = -1;  // the traits number of anonymous objects, once written
    std::uint32_t objectCount_ = 0;
    int depth_ = 0;
    // Members made for class instances, kept until the write ends: a container they made must not
    // die and leave its address to another while its number is in the table.
    std::vector<Object> described_;

    [[noreturn]] void fail(const std::string& reason);
    void u29(std::uint32_t v);
    void writeDouble(double d);
    void string(std::string_view s);
    void growTexts();
    void value(const Value& v);
    bool reference(const Value& v);
    template <class F>
    void container(const Value& v, F&& writeContent);
    void object(const Object& o, const std::string& alias);
    void array(const Array& a);
};

}  // namespace rt
