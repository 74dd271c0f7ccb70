/*
 * Converts between class instances and JSON-like value trees, guided by class metadata. Writing
 * goes through toJSON, which calls itself for array entries and listed attributes. Reading starts
 * in fromJSON, which matches keys to settable members and hands each value to setTypedValue; from
 * there it goes to a plain conversion, setSequence or setObject, and these come back to fromJSON
 * for nested instances. A class can take over either direction with its own hook method. Attribute
 * lists and element class names are cached per class in static maps.
 */
#include "lib/utils/JSONUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "lib/meta/MetaDescriptorJSON.h"

namespace lib {

// An empty optional records a class without the annotation, so that answer is cached as well.
std::unordered_map<const rt::ClassInfo*, std::optional<std::vector<std::string>>> JSONUtils::TOJSON_CACHE;
// Keyed by the owning class, then by the member name. Just the names that were found are stored.
std::unordered_map<const rt::ClassInfo*, std::unordered_map<std::string, std::string>>
    JSONUtils::FROMJSONARRAY_CACHE;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Position of the first character after leading white space (ASCII, no-break space, BOM).
std::size_t skipSpace(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            ++i;
        } else if (s.compare(i, 2, "\xC2\xA0") == 0) {
            // The text is UTF-8, where a no-break space takes two bytes and a byte order mark
            // three, so each must be skipped whole.
            i += 2;
        } else if (s.compare(i, 3, "\xEF\xBB\xBF") == 0) {
            i += 3;
        } else {
            break;
        }
    }
    return i;
}

// Letters count as 10 to 15 and anything else as 99, so one comparison with the radix ends the
// number in both decimal and hexadecimal.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The integer the text begins with, as parseInt reads it; NaN when there is none.
double leadingInteger(const std::string& s) {
    // Reading stops at the first character that is no digit: "12px" gives 12 and "-0x1F" gives -(1
    // * 16 + 15) = -31. A bare "0x" has no digit after its prefix and gives NaN.
    std::size_t i = skipSpace(s);
    double sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    int radix = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        radix = 16;
        i += 2;
    }
    double n = 0;
    bool any = false;
    for (; i < s.size() && digitValue(s[i]) < radix; ++i, any = true) n = n * radix + digitValue(s[i]);
    return any ? sign * n : kNaN;
}

// The real number the text begins with, as parseFloat reads it; NaN when there is none.
double leadingReal(const std::string& s) {
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (s.compare(i, 8, "Infinity") == 0) return negative ? -INFINITY : INFINITY;
    auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    // The sign stays outside the range, since from_chars does not accept a leading plus; it is
    // applied to the result at the end.
    std::size_t start = i, end = i;
    bool any = false;
    while (isDigit(end)) ++end, any = true;
    if (end < s.size() && s[end] == '.') {
        ++end;
        while (isDigit(end)) ++end, any = true;
    }
    // Digits on either side of the point are enough, so "5." and ".5" are numbers, while "." alone
    // is not.
    if (!any) return kNaN;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        // The exponent is taken in when at least one digit follows it: "2e3" reads as 2000, but
        // "2em" stops before the e and reads as 2.
        std::size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (isDigit(e)) {
            while (isDigit(e)) ++e;
            end = e;
        }
    }
    double n = 0;
    auto r = std::from_chars(s.data() + start, s.data() + end, n);
    // Out of range: strtod gives the infinity or the zero that parseFloat gives.
    if (r.ec == std::errc::result_out_of_range)
        n = std::strtod(s.substr(start, end - start).c_str(), nullptr);
    return negative ? -n : n;
}

std::string textForm(const rt::Value& v) {
    return v.isString() ? v.asString() : v.toString();
}

// A fresh keyed object holding deep copies of the value's keys: an array gives the keys
// "0", "1"..., a value without keys an empty object.
rt::Value deepObject(const rt::Value& v) {
    if (v.isObject()) return v.clone();
    rt::Value out = rt::Value::object();
    if (v.isArray()) {
        const rt::Array& a = v.asArray();
        for (std::size_t i = 0; i < a.size(); ++i) out.set(std::to_string(i), a[i].clone());
    }
    return out;
}

// Object counts as plain here: it means a generic keyed object, which is copied and not built from
// a class.
bool isPlainKind(rt::TypeKind k) {
    switch (k) {
        case rt::TypeKind::Boolean:
        case rt::TypeKind::Int:
        case rt::TypeKind::Uint:
        case rt::TypeKind::Number:
        case rt::TypeKind::String:
        case rt::TypeKind::Object:
            return true;
        default:
            return false;
    }
}

// A value converted by a boolean, integer, real, text or generic-object type.
rt::Value convertPlain(const rt::Value& v, rt::TypeKind kind) {
    switch (kind) {
        case rt::TypeKind::Boolean:
            // Nothing but true itself and the exact text "true" gives true; the number 1 gives
            // false.
            return (v.isBool() && v.asBool()) || (v.isString() && v.asString() == "true");
        case rt::TypeKind::Int:
            // Numbers take the way through text as well, so a fraction is cut off at the point:
            // "3.9" gives 3.
            return rt::toInt32(leadingInteger(textForm(v)));
        case rt::TypeKind::Uint:
            return rt::toUint32(leadingInteger(textForm(v)));
        case rt::TypeKind::Number:
            return leadingReal(textForm(v));
        case rt::TypeKind::String:
            return v.isNullish() ? rt::Value::null() : rt::Value(textForm(v));
        default:
            // A false-like value passes unchanged. Others are copied, so the member does not share
            // the tree's objects, and an array turns into an object keyed by index.
            return v.truthy() ? deepObject(v) : v;
    }
}

// The entries of a value given to a sequence: an array as it is; null or absent as none; a
// keyed object read at "0", "1"... while each entry is true-valued. Anything else cannot be
// read as a list.
std::optional<rt::Value> listOf(const rt::Value& v, const std::string& key) {
    // This hands back the array itself, not a copy, so callers copy it before they clear or fill a
    // target.
    if (v.isArray()) return v;
    if (v.isNullish()) return std::nullopt;
    if (v.isObject() || v.isInstance()) {
        rt::Value out = rt::Value::array();
        for (std::size_t i = 0;; ++i) {
            rt::Value entry = v.get(std::to_string(i));
            // The first false-like entry ends the list: with "0" set to 5, "1" to 0 and "2" to 7,
            // the result is just [5].
            if (!entry.truthy()) break;
            out.push(entry);
        }
        return out;
    }
    rt::throwError("TypeError", "'" + key + "' cannot be read as a list from " + v.toJSON());
}

// A value can be of the instance kind and still hold no object, so this is tested before anything
// is dereferenced.
bool isNullInstance(const rt::Value& v) {
    return v.isInstance() && !v.instance();
}

}  // namespace

// ---- Writing --------------------------------------------------------------------------------

rt::Value JSONUtils::toJSON(const rt::Value& instance) {
    if (isNullInstance(instance)) return rt::Value::null();
    // Null, false, 0 and empty text stand for themselves in the output.
    if (!instance.truthy()) return instance;
    switch (instance.kind()) {
        case rt::Value::Kind::Bool:
        case rt::Value::Kind::Number:
        case rt::Value::Kind::String:
            return instance;
        case rt::Value::Kind::Array: {
            rt::Array out;
            out.reserve(instance.size());
            for (const auto& entry : instance.asArray()) out.push_back(toJSON(entry));
            return rt::Value(std::move(out));
        }
        case rt::Value::Kind::Bytes: {
            rt::Array out;
            for (auto b : instance.asBytes()) out.push_back(b);
            return rt::Value(std::move(out));
        }
        case rt::Value::Kind::Object:
            // A keyed object is cloned as it is; its entries do not go through toJSON.
            return instance.clone();
        default:
            break;
    }
    rt::Value out = rt::Value::object();
    const rt::ClassInfo* cls = instance.isInstance() ? instance.instance()->classInfo() : nullptr;
    if (!cls) return out;
    rt::Instance* obj = instance.instance().get();
    // The hook's answer is returned unchanged and the attribute list is not consulted.
    if (const rt::MemberInfo* hook = cls->findMember(FUNCTION_TOJSON);
        hook && hook->kind == rt::MemberKind::Method)
        return hook->invoke(obj, {});
    const auto& attributes = getToJSONAttributesOfClass(*cls);
    // A class without the annotation is written as an empty object.
    if (!attributes) return out;
    for (const auto& name : *attributes) {
        const rt::MemberInfo* m = cls->findMember(name);
        if (!m || !m->readable())
            rt::throwError("ReferenceError", "property " + name + " not found on " + cls->qualifiedName);
        // Attribute values are converted in turn, so nested instances are written by their own
        // class's rules.
        out.set(name, toJSON(m->get(obj)));
    }
    return out;
}

const std::optional<std::vector<std::string>>& JSONUtils::getToJSONAttributesOfClass(
    const rt::ClassInfo& type) {
    // The returned reference stays good while other classes are added, because growth of an
    // unordered_map does not move its elements.
    auto it = TOJSON_CACHE.find(&type);
    if (it == TOJSON_CACHE.end()) it = TOJSON_CACHE.emplace(&type, resolveAttributes(type)).first;
    return it->second;
}

std::optional<std::vector<std::string>> JSONUtils::resolveAttributes(const rt::ClassInfo& type) {
    MetaDescriptorJSON& desc = MetaDescriptorJSON::of(type);
    const auto& annotations = desc.getClassAnnotations(ANNOTATION_TOJSON);
    if (annotations.empty()) return std::nullopt;
    std::vector<std::string> list;
    const auto& args = annotations.front().args;
    // An annotation without a list gives an empty list, which differs from the empty optional for
    // no annotation.
    if (!args.empty() && !args.front().value.empty()) {
        const std::string& text = args.front().value;
        for (std::size_t from = 0;;) {
            std::size_t comma = text.find(STR_COMMA, from);
            // After the last comma the count wraps to a huge number, and substr cuts it to the
            // rest of the text.
            list.push_back(text.substr(from, comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // A leading STR_ELLIPSIS is replaced by the parent's list, put in front: a parent with a, b
    // and an own c give a, b, c. The parent resolves its own marker the same way, so inheritance
    // goes up as long as each class asks for it.
    if (!list.empty() && list.front() == STR_ELLIPSIS) {
        list.erase(list.begin());
        if (const rt::ClassInfo* parent = desc.parent())
            if (auto inherited = resolveAttributes(*parent))
                list.insert(list.begin(), inherited->begin(), inherited->end());
    }
    return list;
}

// ---- Reading --------------------------------------------------------------------------------

rt::Value JSONUtils::fromJSON(const rt::Value& instance, const rt::Value& json, const Provider& provider) {
    // Input that cannot be filled, or a false-like json, hands the instance back untouched.
    if (!instance.truthy() || !json.truthy() || isNullInstance(instance) || !instance.isInstance())
        return instance;
    rt::Instance& obj = *instance.instance();
    const rt::ClassInfo* cls = obj.classInfo();
    if (!cls) return instance;
    if (const rt::MemberInfo* hook = cls->findMember(FUNCTION_FROMJSON);
        hook && hook->kind == rt::MemberKind::Method) {
        // The hook gets the json before its kind is checked, so it may also accept arrays or text.
        // What it returns is ignored.
        hook->invoke(&obj, {json});
        return instance;
    }
    if (!json.isObject()) return instance;
    const PropertyMap& settables = MetaDescriptorJSON::of(*cls).settables();
    // Keys are read from a snapshot, so a setter that changes the tree does not disturb the walk.
    rt::Object keys = json.asObject();
    // Keys without a settable member are skipped, and members without a key keep their values.
    for (const auto& [key, value] : keys)
        if (const PropertyMap::Entry* e = settables.find(key))
            setTypedValue(key, obj, value, e->type, *e->member, provider);
    return instance;
}

void JSONUtils::setTypedValue(const std::string& key, rt::Instance& instance, const rt::Value& value,
                              const rt::ClassInfo* type, const rt::MemberInfo& member,
                              const Provider& provider) {
    if (!type) {
        // Untyped: an object already held is filled; otherwise a true-valued value is copied in.
        rt::Value current = member.readable() ? member.get(&instance) : rt::Value();
        if (current.isInstance() && current.instance())
            fromJSON(current, value, provider);
        else if (value.truthy())
            member.set(&instance, value.clone());
        return;
    }
    // The conversion decides even for null: a String member is set to null and a Boolean one to
    // false.
    if (isPlainKind(type->kind)) {
        member.set(&instance, convertPlain(value, type->kind));
    } else if (type->kind == rt::TypeKind::Array || type->kind == rt::TypeKind::Vector) {
        setSequence(key, instance, value, *type, member, provider);
    } else {
        setObject(instance, value, *type, member, provider);
    }
}

std::optional<std::string> JSONUtils::elementClassName(const rt::ClassInfo& owner, const std::string& key,
                                                       const rt::ClassInfo& type) {
    auto& cache = FROMJSONARRAY_CACHE[&owner];
    // Sources are tried from the most explicit down: the class annotation naming this key, the
    // annotation on the member, then the element type of a Vector.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    MetaDescriptorJSON& desc = MetaDescriptorJSON::of(owner);
    std::optional<std::string> name;
    const rt::Annotation* a = desc.getClassAnnotationWithFilter(ANNOTATION_FROMJSONARRAY, KEY_ATTRIBUTE, key);
    // The type is looked for in second place, after the attribute; in the member's own annotation
    // it has to come first.
    if (a && a->args.size() > 1 && a->args[1].key == KEY_TYPE) name = a->args[1].value;
    if (!name) {
        const rt::Annotation* m = desc.getAnnotation(key, ANNOTATION_FROMJSONARRAY);
        if (m && !m->args.empty() && m->args[0].key == KEY_TYPE) name = m->args[0].value;
    }
    if (!name && type.kind == rt::TypeKind::Vector && type.element) name = type.element->qualifiedName;
    // A key without a name is not stored, so it is looked up again at the next call.
    if (name) cache.emplace(key, *name);
    return name;
}

void JSONUtils::setSequence(const std::string& key, rt::Instance& instance, const rt::Value& value,
                            const rt::ClassInfo& type, const rt::MemberInfo& member,
                            const Provider& provider) {
    const rt::ClassInfo& owner = *instance.classInfo();
    std::optional<std::string> elementName = elementClassName(owner, key, type);
    // A value that is no list throws here, before the member's array has been touched.
    std::optional<rt::Value> entries = listOf(value, key);
    rt::Value current = member.readable() ? member.get(&instance) : rt::Value();
    // An array the member already holds is refilled in place, so others who refer to it see the
    // new entries; otherwise a new one is made.
    rt::Value target = current.isArray() ? current : rt::Value::array();
    if (elementName) {
        const rt::ClassInfo& element = rt::requireClass(*elementName);
        rt::requireClass("Vector.<" + *elementName + ">");
        // Null or absent input empties the array.
        fromJSONArray(target, element, entries ? *entries : rt::Value::null(), provider);
    } else {
        // Copied before the assignment, as value and target may be the same array. The entries
        // themselves are not cloned.
        rt::Array copied = entries ? entries->asArray() : rt::Array();
        target.asArray() = std::move(copied);
    }
    // Set even when the array is the one already held, so a member with a setter is told of the
    // change.
    member.set(&instance, target);
}

void JSONUtils::setObject(rt::Instance& instance, const rt::Value& value, const rt::ClassInfo& type,
                          const rt::MemberInfo& member, const Provider& provider) {
    rt::Value current = member.readable() ? member.get(&instance) : rt::Value();
    if (provider) {
        // A provider decides alone: it also receives null values, along with the object now held,
        // and its answer is stored as it is.
        member.set(&instance, provider(type, value, current));
    } else if (current.isInstance() && current.instance()) {
        // The object held is filled in place without calling the setter. No provider is passed on,
        // since this branch is reached just when there is none.
        fromJSON(current, value);
    } else if (value.truthy()) {
        rt::Value made(type.create());
        // The new object is stored before it is filled, so the setter sees it with its initial
        // values. A false-like value with nothing held leaves the member alone.
        member.set(&instance, made);
        fromJSON(made, value);
    }
}

rt::Value JSONUtils::fromJSONArray(const rt::Value& instance, const rt::ClassInfo& type,
                                   const rt::Value& jsonArray, const Provider& provider) {
    if (!instance.isArray()) rt::throwError("TypeError", "fromJSONArray needs an array to refill");
    std::optional<rt::Value> entries = listOf(jsonArray, type.qualifiedName);
    // Copy first: the source may be the very array being refilled.
    rt::Array source = entries ? entries->asArray() : rt::Array();
    rt::Array& out = instance.asArray();
    out.clear();
    for (const auto& entry : source) {
        if (isPlainKind(type.kind)) {
            out.push_back(convertPlain(entry, type.kind));
        } else if (type.kind == rt::TypeKind::Array || type.kind == rt::TypeKind::Vector) {
            rt::Value inner = rt::Value::array();
            // A vector of vectors is read level by level: for int elements, [["1", "2"], ["3"]]
            // becomes [[1, 2], [3]]. A null inner list becomes an empty one.
            if (type.kind == rt::TypeKind::Vector && type.element)
                fromJSONArray(inner, *type.element, entry, provider);
            else if (auto list = listOf(entry, type.qualifiedName))
                inner.asArray() = list->asArray();
            out.push_back(inner);
        } else if (entry.isNullish()) {
            // Null entries keep their place, so indexes match the source. The provider is not
            // asked about them, unlike for single members.
            out.push_back(rt::Value::null());
        } else if (provider) {
            // The array was emptied beforehand, so there is no earlier object to offer and the
            // provider gets null in its place.
            out.push_back(provider(type, entry, rt::Value::null()));
        } else {
            rt::Value made(type.create());
            fromJSON(made, entry);
            out.push_back(made);
        }
    }
    return instance;
}

}  // namespace lib
