// Operations on trees of plain objects and arrays: kind tests, keys, shallow and deep merge
// (extend), change trees (diff), path keys (flatten) and a debug dump.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace lib {

class ObjectUtils final {
public:
    ObjectUtils() = delete;

    // The registered class of a value (built-in types included); null for unregistered instances.
    static const rt::ClassInfo* getClass(const rt::Value& o) { return rt::classOf(o); }
    // A plain record: what a JSON reader or an object literal makes.
    static bool isPlainObject(const rt::Value& o) { return o.isObject(); }
    // An array, a byte array, a plain object with a "length" key, or an instance of a class with a
    // readable "length" member.
    static bool isArrayLike(const rt::Value& o);
    static bool isArrayLikeClass(const rt::ClassInfo& c) {
        return c.kind == rt::TypeKind::Array || c.kind == rt::TypeKind::Vector;
    }
    static bool isMapLike(const rt::Value& o) { return o.isObject(); }
    // Boolean, int, uint, Number or String.
    static bool isBasicType(const rt::ClassInfo& type) {
        switch (type.kind) {
            case rt::TypeKind::Boolean:
            case rt::TypeKind::Int:
            case rt::TypeKind::Uint:
            case rt::TypeKind::Number:
            case rt::TypeKind::String:
                return true;
            default:
                return false;
        }
    }

    // Keys of a plain object, or indices (as texts) of an array or byte array; none for other values.
    static rt::Value keys(const rt::Value& objectOrDictionary);
    static rt::Value values(const rt::Value& objectOrDictionary);
    static std::uint32_t length(const rt::Value& objectOrDictionary) {
        return static_cast<std::uint32_t>(countKeys(objectOrDictionary));
    }
    static bool isEmpty(const rt::Value& objectOrDictionary) { return countKeys(objectOrDictionary) == 0; }

    // extend([deep,] target, source...): merges the sources into the target, later ones winning;
    // a false-like target becomes a new plain object. The deep form merges plain objects and arrays
    // key by key and shares every other value; a source container met twice is copied once, so
    // the copy shares what the source shares. Throws rt::Thrown with an rt::Error
    // "ObjectUtils.extend: invalid arguments" without a target and at least one source, and
    // "ObjectUtils.extend: circular structure" when a deep source contains itself.
    template <class... A>
    static rt::Value extend(A&&... args) {
        return extendArgs(rt::Args{rt::Value(std::forward<A>(args))...});
    }
    static rt::Value extendArgs(const rt::Args& args);

    // One line per value, nested keys indented by a tab; an instance without keys lists the
    // readable members of its class.
    static std::string toIndentedString(const rt::Value& instance, std::string_view desc = "",
                                        std::string_view indent = "");
    // Null when the trees are equal, else a plain object of the changed keys: new values,
    // "--delete" for keys that went away, and "--l": 1 on array nodes.
    static rt::Value diff(const rt::Value& o1, const rt::Value& o2);
    // Calls v with no argument when it is a function.
    static rt::Value getOrEvaluate(const rt::Value& v);
    // Calls f with each element (array-like), each value (map-like) or the input itself; stops
    // when f answers exactly false.
    static void forEach(const rt::Value& input, const std::function<rt::Value(const rt::Value&)>& f);
    // Plain objects opened into path keys: {a: {b: 1}} gives {"a/b": 1}.
    static rt::Value flatten(const rt::Value& o, std::string_view seperator = "/",
                             rt::Value output = rt::Value(),
                             const std::optional<std::string>& prefix = std::nullopt);

    // The value model's loose comparisons (also used by ArrayUtils).
    // Number of a value: texts parsed, booleans 0 or 1, null 0, undefined NaN, containers by text form.
    static double toNumber(const rt::Value& v);
    // null and undefined equal each other only; numbers and texts compare as numbers; booleans count
    // as numbers; containers by identity, or by their text form against a scalar; NaN equals nothing.
    static bool looseEquals(const rt::Value& a, const rt::Value& b);
    // Two texts by content order, otherwise as numbers (false with NaN); containers by text form.
    static bool looseLess(const rt::Value& a, const rt::Value& b);

    // The value under a key of an object, array or byte array, or a readable member of a registered
    // instance (undefined when missing).
    static rt::Value valueAt(const rt::Value& o, const std::string& key);

private:
    static std::size_t countKeys(const rt::Value& o);
};

}  // namespace lib
