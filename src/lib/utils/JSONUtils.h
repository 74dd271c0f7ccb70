// Conversion between model objects and plain JSON trees, driven by the class registry: toJSON
// writes the attributes that a class lists in its "ToJSON" annotation; fromJSON converts each
// key of a tree to the declared type of the writable property of that name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace lib {

class JSONUtils {
public:
    static constexpr std::string_view ANNOTATION_TOJSON = "ToJSON";
    static constexpr std::string_view ANNOTATION_FROMJSONARRAY = "FromJSONArray";
    static constexpr std::string_view FUNCTION_TOJSON = "toJSON";
    static constexpr std::string_view FUNCTION_FROMJSON = "fromJSON";
    static constexpr std::string_view KEY_ATTRIBUTE = "attribute";
    static constexpr std::string_view KEY_ATTRIBUTES = "attributes";
    static constexpr std::string_view KEY_TYPE = "type";
    static constexpr std::string_view STR_COMMA = ",";
    static constexpr std::string_view STR_ELLIPSIS = "...";
    static constexpr std::string_view STR_TRUE = "true";

    // Makes what a class-typed property or a sequence entry receives, in place of the
    // mapper's own making and filling: (declared or element class, tree value, current value).
    using Provider =
        std::function<rt::Value(const rt::ClassInfo& type, const rt::Value& value, const rt::Value& current)>;

    JSONUtils() = delete;

    // The JSON tree of any value. Throws a ReferenceError when a listed attribute is missing.
    static rt::Value toJSON(const rt::Value& instance);
    // Fills `instance` in place from the keyed object `json` and returns it.
    static rt::Value fromJSON(const rt::Value& instance, const rt::Value& json,
                              const Provider& provider = nullptr);
    template <class T>
    static std::shared_ptr<T> fromJSON(const std::shared_ptr<T>& instance, const rt::Value& json,
                                       const Provider& provider = nullptr) {
        if (instance) fromJSON(rt::Value(instance), json, provider);
        return instance;
    }
    // Empties the array `instance` and refills it from `jsonArray` (an array, a keyed object
    // with the keys "0", "1"..., or null), each entry converted by `type`.
    static rt::Value fromJSONArray(const rt::Value& instance, const rt::ClassInfo& type,
                                   const rt::Value& jsonArray, const Provider& provider = nullptr);

private:
    // class -> its resolved attribute list, or none for a class without one
    static std::unordered_map<const rt::ClassInfo*, std::optional<std::vector<std::string>>> TOJSON_CACHE;
    // class -> property name -> qualified name of the property's element class
    static std::unordered_map<const rt::ClassInfo*, std::unordered_map<std::string, std::string>>
        FROMJSONARRAY_CACHE;

    static void setTypedValue(const std::string& key, rt::Instance& instance, const rt::Value& value,
                              const rt::ClassInfo* type, const rt::MemberInfo& member,
                              const Provider& provider);
    static const std::optional<std::vector<std::string>>& getToJSONAttributesOfClass(
        const rt::ClassInfo& type);
    static std::optional<std::vector<std::string>> resolveAttributes(const rt::ClassInfo& type);
    static std::optional<std::string> elementClassName(const rt::ClassInfo& owner, const std::string& key,
                                                       const rt::ClassInfo& type);
    static void setSequence(const std::string& key, rt::Instance& instance, const rt::Value& value,
                            const rt::ClassInfo& type, const rt::MemberInfo& member,
                            const Provider& provider);
    static void setObject(rt::Instance& instance, const rt::Value& value, const rt::ClassInfo& type,
                          const rt::MemberInfo& member, const Provider& provider);
};

}  // namespace lib
