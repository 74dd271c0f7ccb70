/*
 * Keeps the table of class descriptions, answers questions along their base chains and converts
 * values to numbers and 32-bit integers. One registry, made on first use and filled with the
 * built-in types, owns the descriptions; lookups, registrations and vector types made on demand go
 * through it. Entries are never removed, so the pointers handed out stay good as long as the
 * registry lives. Failures leave through throwError, which wraps a named error in a thrown value.
 */
#include "runtime/ClassInfo.h"

#include <cmath>
#include <map>

namespace rt {

// The first argument with the key wins. The pointer reaches into args, so it lasts only while that
// list is unchanged.
const AnnotationArg* Annotation::arg(std::string_view key) const {
    for (const auto& a : args)
        if (a.key == key) return &a;
    return nullptr;
}

const Annotation* MemberInfo::annotation(std::string_view n) const {
    for (const auto& a : annotations)
        if (a.name == n) return &a;
    return nullptr;
}

// Collects the base's members first, then lets a member of the same name take the inherited one's
// place, so the order stays stable: a base with a, b and a class with b, c give a, the class's own
// b, c.
std::vector<const MemberInfo*> ClassInfo::instanceMembers() const {
    std::vector<const MemberInfo*> out;
    if (base) out = base->instanceMembers();
    for (const auto& m : members) {
        bool replaced = false;
        for (auto& inherited : out)
            if (inherited->name == m.name) {
                inherited = &m;
                replaced = true;
                break;
            }
        if (!replaced) out.push_back(&m);
    }
    return out;
}

// Searches from this class upwards, so the nearest declaration hides those of its bases.
const MemberInfo* ClassInfo::findMember(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->members)
            if (m.name == n) return &m;
    return nullptr;
}

std::vector<std::string> ClassInfo::baseNames() const {
    std::vector<std::string> out;
    for (const ClassInfo* c = base; c; c = c->base) out.push_back(c->qualifiedName);
    return out;
}

// A class counts as a subclass of itself. Classes are compared by address, which relies on one
// description per class.
bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

std::shared_ptr<Instance> ClassInfo::create() const {
    if (!factory) throwError("TypeError", "class " + qualifiedName + " cannot be made without arguments");
    return factory();
}

void throwError(const std::string& name, const std::string& message) {
    throw Thrown(Value(std::make_shared<Error>(message, name)));
}

// ---- Registry -------------------------------------------------------------------------------

namespace {

struct Registry {
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> owned;
    std::map<std::string, const ClassInfo*, std::less<>> byName;

    Registry() {
        const std::pair<const char*, TypeKind> builtins[] = {
            {"Object", TypeKind::Object}, {"Boolean", TypeKind::Boolean}, {"int", TypeKind::Int},
            {"uint", TypeKind::Uint},     {"Number", TypeKind::Number},   {"String", TypeKind::String},
            {"Array", TypeKind::Array},
        };
        // Object comes first in the list, so it is added with no base and becomes the base of the
        // others.
        const ClassInfo* root = nullptr;
        for (const auto& [name, kind] : builtins) {
            auto info = std::make_unique<ClassInfo>();
            info->qualifiedName = info->name = name;
            info->kind = kind;
            info->base = root;
            const ClassInfo& added = add(std::move(info));
            if (!root) root = &added;
        }
    }

    // The name must not be taken yet, since emplace keeps an existing entry. registerClass and
    // vectorOf check this beforehand, and the built-in names are distinct.
    const ClassInfo& add(std::unique_ptr<ClassInfo> info) {
        const ClassInfo* p = info.get();
        byName.emplace(p->qualifiedName, p);
        owned.emplace(p->qualifiedName, std::move(info));
        return *p;
    }

    // "Vector.<T>" for a known T (or *), made on first request.
    const ClassInfo* vectorOf(std::string_view name) {
        constexpr std::string_view prefix = "Vector.<";
        // The shortest name accepted is the prefix, one character and the closing bracket.
        if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name.back() != '>')
            return nullptr;
        std::string_view elementName = name.substr(prefix.size(), name.size() - prefix.size() - 1);
        const ClassInfo* element = nullptr;
        if (elementName != "*") {
            // Nested types resolve from the inside out: "Vector.<Vector.<int>>" first finds or
            // makes "Vector.<int>". An unknown element name gives null.
            element = find(elementName);
            if (!element) return nullptr;
        }
        auto info = std::make_unique<ClassInfo>();
        info->qualifiedName = std::string(prefix) + (element ? element->qualifiedName : "*") + ">";
        info->name = info->qualifiedName;
        info->kind = TypeKind::Vector;
        info->base = byName.find("Object")->second;
        // A null element marks the "*" vector, whose elements have no fixed type.
        info->element = element;
        if (auto it = byName.find(info->qualifiedName); it != byName.end()) return it->second;
        return &add(std::move(info));
    }

    const ClassInfo* find(std::string_view name) {
        if (auto it = byName.find(name); it != byName.end()) return it->second;
        return vectorOf(name);
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

const ClassInfo* lookupClass(std::string_view name) {
    return registry().find(name);
}

const ClassInfo& requireClass(std::string_view name) {
    if (const ClassInfo* c = lookupClass(name)) return *c;
    throwError("ReferenceError", "class " + std::string(name) + " is not defined");
}

// The lookup needs no check because the registry's constructor has added Object.
const ClassInfo& rootClass() {
    return *registry().byName.find("Object")->second;
}

const ClassInfo& registerClass(std::unique_ptr<ClassInfo> info) {
    Registry& r = registry();
    if (r.byName.count(info->qualifiedName))
        throwError("Error", "class " + info->qualifiedName + " is already registered");
    return r.add(std::move(info));
}

// Numbers are always reported as Number, even whole ones, never as int or uint. An instance
// answers for itself, and kinds not listed, such as Null and Date, have no class.
const ClassInfo* classOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return lookupClass("Boolean");
        case Value::Kind::Number:
            return lookupClass("Number");
        case Value::Kind::String:
            return lookupClass("String");
        case Value::Kind::Array:
            return lookupClass("Array");
        case Value::Kind::Object:
            return &rootClass();
        case Value::Kind::Instance:
            return v.instance() ? v.instance()->classInfo() : nullptr;
        default:
            return nullptr;
    }
}

// ---- Conversions ----------------------------------------------------------------------------

double toNumber(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return 0;
        case Value::Kind::Bool:
            return v.asBool() ? 1 : 0;
        case Value::Kind::Number:
            return v.asNumber();
        case Value::Kind::String: {
            const std::string& s = v.asString();
            std::size_t b = s.find_first_not_of(" \t\n\v\f\r");
            // A blank string counts as 0, whereas text that cannot be read gives NaN.
            if (b == std::string::npos) return 0;
            std::size_t e = s.find_last_not_of(" \t\n\v\f\r");
            std::string t = s.substr(b, e - b + 1);
            if (t == "Infinity" || t == "+Infinity") return INFINITY;
            if (t == "-Infinity") return -INFINITY;
            if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
                // Digits gather in a double, so a long literal loses precision rather than
                // overflowing: "0x1F" gives 1 x 16 + 15 = 31. A signed "-0x1F" does not come here
                // and ends as NaN at the check below.
                double n = 0;
                for (std::size_t i = 2; i < t.size(); ++i) {
                    char c = t[i];
                    int d = c >= '0' && c <= '9'   ? c - '0'
                            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                   : -1;
                    if (d < 0) return NAN;
                    n = n * 16 + d;
                }
                return n;
            }
            // Only a plain decimal literal: no "inf", "nan" or hexadecimal floats.
            for (char c : t)
                if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
                    return NAN;
            char* end = nullptr;
            double n = std::strtod(t.c_str(), &end);
            // The whole text must be used up: "1.5e3" gives 1500, but "12-3" stops at the minus
            // and gives NaN.
            return end == t.c_str() + t.size() ? n : NAN;
        }
        case Value::Kind::Date:
            return v.asDate().ms;
        default:
            return NAN;
    }
}

namespace {
// Drops the fraction and wraps into 0 to 4294967295, so -1 becomes 4294967295; NaN and the
// infinities become 0. This has to come before the casts below, as casting a double outside the
// integer's range is undefined.
double modulo32(double d) {
    if (!std::isfinite(d)) return 0;
    double m = std::fmod(std::trunc(d), 4294967296.0);
    return m < 0 ? m + 4294967296.0 : m;
}
}  // namespace

std::int32_t toInt32(double d) {
    double m = modulo32(d);
    // The upper half of the range stands for negative numbers: 3000000000 becomes -1294967296.
    return static_cast<std::int32_t>(m >= 2147483648.0 ? m - 4294967296.0 : m);
}

std::uint32_t toUint32(double d) {
    return static_cast<std::uint32_t>(modulo32(d));
}

}  // namespace rt
