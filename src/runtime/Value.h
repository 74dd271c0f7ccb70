// Dynamic values: undefined, null, booleans, numbers, texts, and containers
// held by reference (arrays, insertion-ordered objects, byte arrays, dates,
// class instances and functions).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

class Value;
class Object;
struct ClassInfo;

using Array = std::vector<Value>;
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

class Value {
public:
    enum class Kind { Undefined, Null, Bool, Number, String, Array, Object, Bytes, Date, Instance, Function };

    Value() = default;
    Value(std::nullptr_t) : v_(nullptr) {}
    Value(bool b) : v_(b) {}
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T n) : v_(static_cast<double>(n)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    Value(Object o);
    Value(std::shared_ptr<Array> a) : v_(std::move(a)) {}
    Value(std::shared_ptr<Object> o) : v_(std::move(o)) {}
    Value(std::shared_ptr<Bytes> b) : v_(std::move(b)) {}
    Value(std::shared_ptr<Date> d) : v_(std::move(d)) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Instance, T>, int> = 0>
    Value(std::shared_ptr<T> i) : v_(std::static_pointer_cast<Instance>(std::move(i))) {}
    Value(Function f) : v_(std::make_shared<Function>(std::move(f))) {}
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    // Releases nested arrays and objects without recursion, so any depth is safe to drop.
    ~Value();

    static Value undefined() { return Value(); }
    static Value null() { return Value(nullptr); }
    static Value array(std::initializer_list<Value> items = {});
    static Value object(std::initializer_list<std::pair<std::string, Value>> members = {});
    static Value bytes(Bytes b = {});
    static Value date(double ms);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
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
    bool asBool() const { return std::get<bool>(v_); }
    double asNumber() const { return std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    Array& asArray() const { return *std::get<std::shared_ptr<Array>>(v_); }
    Object& asObject() const { return *std::get<std::shared_ptr<Object>>(v_); }
    Bytes& asBytes() const { return *std::get<std::shared_ptr<Bytes>>(v_); }
    Date& asDate() const { return *std::get<std::shared_ptr<Date>>(v_); }
    const std::shared_ptr<Array>& arrayPtr() const { return std::get<std::shared_ptr<Array>>(v_); }
    const std::shared_ptr<Object>& objectPtr() const { return std::get<std::shared_ptr<Object>>(v_); }
    const std::shared_ptr<Instance>& instance() const { return std::get<std::shared_ptr<Instance>>(v_); }
    const Function& asFunction() const { return *std::get<std::shared_ptr<Function>>(v_); }

    // The instance as T, or null when the value holds no T.
    template <class T>
    std::shared_ptr<T> as() const {
        if (!isInstance()) return nullptr;
        return std::dynamic_pointer_cast<T>(instance());
    }
    template <class T>
    bool is() const { return as<T>() != nullptr; }

    // Lenient reads with a default for other kinds.
    double numberOr(double def) const { return isNumber() ? asNumber() : def; }
    std::string stringOr(std::string def) const { return isString() ? asString() : std::move(def); }
    bool boolOr(bool def) const { return isBool() ? asBool() : def; }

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
    void push(Value v) const { asArray().push_back(std::move(v)); }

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
    void releaseTree() noexcept;

    std::variant<Undefined, std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>, std::shared_ptr<Bytes>, std::shared_ptr<Date>,
                 std::shared_ptr<Instance>, std::shared_ptr<Function>>
        v_;
};

// An insertion-ordered map of text keys to values.
class Object {
public:
    using Entry = std::pair<std::string, Value>;
    Object() = default;
    Object(std::initializer_list<Entry> entries);
    Object(const Object& o);
    Object(Object&&) noexcept = default;
    Object& operator=(const Object& o);
    Object& operator=(Object&&) noexcept = default;

    bool has(std::string_view key) const { return find(key) != nullptr; }
    Value get(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    void set(std::string_view key, Value v);
    Value& operator[](std::string_view key);
    bool erase(std::string_view key);
    void clear();
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;
    // Room for n members without growing.
    void reserve(std::size_t n) { entries_.reserve(n); }

    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kLinearMax = 8;
    std::ptrdiff_t position(std::string_view key) const;
    void reindex();
    std::vector<Entry> entries_;
    using Index = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;
    std::unique_ptr<Index> index_;  // null while the object is small
};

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
