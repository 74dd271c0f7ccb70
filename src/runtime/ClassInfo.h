// The class registry: what the program knows about its own classes at run time.
//
// A class is described once, next to its definition, and found again by its qualified name
// ("package.path::ClassName") or through rt::Instance::classInfo(). In the class body:
//
//     class Booster : public rt::Instance {
//         RT_CLASS(Booster, "tesselgrove.model")
//     public:
//         std::string type;
//         ...
//     };
//
// and in the class's .cpp, inside its namespace:
//
//     RT_DEFINE_CLASS(Booster, rt::Instance) {
//         c.annotate("ToJSON", {{"attributes", "type,quantity,selected"}});
//         RT_VARIABLE(type);                       // c.variable("type", &Booster::type)
//         RT_VARIABLE(picks, "Object");            // with the declared type given
//         c.accessor("quantity", &Booster::quantity, &Booster::setQuantity, "uint");
//     }
//
// Variables of type bool, int, unsigned, double, std::string, std::optional<std::string>,
// rt::Value, std::vector<T>, std::shared_ptr<Model> and std::weak_ptr<Model> need no
// hand-written getter or setter; their declared type follows from the C++ type ("Boolean",
// "int", "uint", "Number", "String", untyped, "Vector.<T>", the model's qualified name)
// unless one is given.
// A subclass without RT_CLASS of its own reports its nearest declared base.
// The built-in types "int", "uint", "Number", "Boolean", "String", "Array", "Object" (the
// generic keyed object, also the root of every class) and the typed vectors "Vector.<T>"
// are found by name like registered classes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/Value.h"

namespace rt {

struct AnnotationArg {
    std::string key;
    std::string value;
};

// An annotation on a class or a member: a name and ordered key/value arguments.
struct Annotation {
    std::string name;
    std::vector<AnnotationArg> args;
    // The first argument under the key, or null.
    const AnnotationArg* arg(std::string_view key) const;
};

enum class MemberKind { Variable, Accessor, Method };
enum class Access { ReadWrite, ReadOnly, WriteOnly };

// One public member of a class. Static members get a null instance.
struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Variable;
    std::string type;  // qualified name of the declared type; empty when untyped
    Access access = Access::ReadWrite;
    std::vector<Annotation> annotations;
    std::function<Value(const Instance*)> get;            // variables and readable accessors
    std::function<void(Instance*, const Value&)> set;     // variables and writable accessors
    std::function<Value(Instance*, const Args&)> invoke;  // methods
    // The model class named by the C++ type (its own or its vector's element class), when there
    // is one; keeps that class linked and registered.
    const ClassInfo& (*classRef)() = nullptr;

    bool readable() const { return kind != MemberKind::Method && access != Access::WriteOnly; }
    bool writable() const { return kind != MemberKind::Method && access != Access::ReadOnly; }
    // The first annotation of that name, or null.
    const Annotation* annotation(std::string_view name) const;
};

// What a declared type is, for code that converts values by type.
enum class TypeKind { Class, Boolean, Int, Uint, Number, String, Object, Array, Vector };

struct ClassInfo {
    std::string qualifiedName;  // "package::Name", or the bare name of a built-in type
    std::string name;
    std::string package;
    TypeKind kind = TypeKind::Class;
    const ClassInfo* base = nullptr;      // nearest base; the root "Object" has none
    const ClassInfo* element = nullptr;   // element class of a typed vector (null for Vector.<*>)
    std::vector<Annotation> annotations;  // the class's own, in declaration order
    std::vector<MemberInfo> members;      // own instance members, in declaration order
    std::vector<MemberInfo> statics;      // own static members
    std::function<std::shared_ptr<Instance>()> factory;  // empty: cannot be made without arguments

    // Instance members, inherited ones included: base members first, a redeclared member in
    // its base's place.
    std::vector<const MemberInfo*> instanceMembers() const;
    // The instance member of that name, searched from this class up; null when missing.
    const MemberInfo* findMember(std::string_view name) const;
    // The qualified names of the base classes, the nearest first.
    std::vector<std::string> baseNames() const;
    bool isSubclassOf(const ClassInfo& other) const;
    // A new instance made without arguments; throws a TypeError when the class has no factory.
    std::shared_ptr<Instance> create() const;
};

// The class of that qualified name (built-ins and typed vectors included), or null.
const ClassInfo* lookupClass(std::string_view name);
// The same; throws a ReferenceError (an rt::Thrown of an rt::Error) when it is unknown.
const ClassInfo& requireClass(std::string_view name);
// The class of a value: Boolean, Number, String, Array, Object, or the instance's class
// (null for an unregistered instance and for other kinds).
const ClassInfo* classOf(const Value& v);
// The root class "Object".
const ClassInfo& rootClass();
// Adds a class under its qualified name; the registry keeps it for the process. A second,
// different class under a taken name is refused with an rt::Thrown error.
const ClassInfo& registerClass(std::unique_ptr<ClassInfo> info);

// Throws an rt::Thrown holding an rt::Error of that name ("TypeError", "ReferenceError").
[[noreturn]] void throwError(const std::string& name, const std::string& message);

// ECMAScript conversions used when a value is stored into a typed C++ member.
double toNumber(const Value& v);
std::int32_t toInt32(double d);
std::uint32_t toUint32(double d);

// ---- Conversion of C++ member types ---------------------------------------------------------

template <class T, class = void>
struct MemberTraits;  // no specialisation: the type needs a hand-written getter and setter

template <>
struct MemberTraits<bool> {
    static std::string typeName() { return "Boolean"; }
    static Value toValue(bool b) { return b; }
    static bool fromValue(const Value& v) { return v.truthy(); }
};
template <>
struct MemberTraits<int> {
    static std::string typeName() { return "int"; }
    static Value toValue(int n) { return n; }
    static int fromValue(const Value& v) { return toInt32(toNumber(v)); }
};
template <>
struct MemberTraits<unsigned> {
    static std::string typeName() { return "uint"; }
    static Value toValue(unsigned n) { return n; }
    static unsigned fromValue(const Value& v) { return toUint32(toNumber(v)); }
};
template <>
struct MemberTraits<double> {
    static std::string typeName() { return "Number"; }
    static Value toValue(double n) { return n; }
    static double fromValue(const Value& v) { return toNumber(v); }
};
template <>
struct MemberTraits<std::string> {
    static std::string typeName() { return "String"; }
    static Value toValue(const std::string& s) { return s; }
    // Null and undefined become the empty text; use std::optional<std::string> to keep null.
    static std::string fromValue(const Value& v) {
        return v.isString() ? v.asString() : v.isNullish() ? std::string() : v.toString();
    }
};
template <>
struct MemberTraits<std::optional<std::string>> {
    static std::string typeName() { return "String"; }
    static Value toValue(const std::optional<std::string>& s) { return s ? Value(*s) : Value::null(); }
    static std::optional<std::string> fromValue(const Value& v) {
        if (v.isNullish()) return std::nullopt;
        return MemberTraits<std::string>::fromValue(v);
    }
};
template <>
struct MemberTraits<Value> {
    static std::string typeName() { return ""; }
    static Value toValue(const Value& v) { return v; }
    static Value fromValue(const Value& v) { return v; }
};
template <class M>
struct MemberTraits<std::shared_ptr<M>, std::enable_if_t<std::is_base_of_v<Instance, M>>> {
    static std::string typeName() { return std::string(M::rtPackage) + "::" + std::string(M::rtName); }
    static Value toValue(const std::shared_ptr<M>& p) { return p ? Value(p) : Value::null(); }
    static std::shared_ptr<M> fromValue(const Value& v) {
        if (v.isNullish()) return nullptr;
        if (auto p = v.as<M>()) return p;
        throwError("TypeError", "cannot convert " + v.toString() + " to " + typeName());
    }
};
// A back-reference that must not keep its owner alive.
template <class M>
struct MemberTraits<std::weak_ptr<M>, std::enable_if_t<std::is_base_of_v<Instance, M>>> {
    static std::string typeName() { return MemberTraits<std::shared_ptr<M>>::typeName(); }
    static Value toValue(const std::weak_ptr<M>& p) {
        return MemberTraits<std::shared_ptr<M>>::toValue(p.lock());
    }
    static std::weak_ptr<M> fromValue(const Value& v) {
        return MemberTraits<std::shared_ptr<M>>::fromValue(v);
    }
};
template <class T>
struct MemberTraits<std::vector<T>> {
    static std::string typeName() {
        std::string e = MemberTraits<T>::typeName();
        return "Vector.<" + (e.empty() ? std::string("*") : e) + ">";
    }
    static Value toValue(const std::vector<T>& items) {
        Array out;
        out.reserve(items.size());
        for (const auto& item : items) out.push_back(MemberTraits<T>::toValue(item));
        return Value(std::move(out));
    }
    static std::vector<T> fromValue(const Value& v) {
        std::vector<T> out;
        if (v.isNullish()) return out;
        if (!v.isArray()) throwError("TypeError", "cannot convert " + v.toString() + " to " + typeName());
        out.reserve(v.size());
        for (const auto& item : v.asArray()) out.push_back(MemberTraits<T>::fromValue(item));
        return out;
    }
};

template <class T, class = void>
struct ClassRefOf {
    static constexpr const ClassInfo& (*value)() = nullptr;
};
template <class M>
struct ClassRefOf<std::shared_ptr<M>, std::enable_if_t<std::is_base_of_v<Instance, M>>> {
    static constexpr const ClassInfo& (*value)() = &M::staticClassInfo;
};
template <class M>
struct ClassRefOf<std::weak_ptr<M>> : ClassRefOf<std::shared_ptr<M>> {};
template <class T>
struct ClassRefOf<std::vector<T>> : ClassRefOf<T> {};

// ---- Declaring a class ----------------------------------------------------------------------

// Casts a registered instance to its C++ class; throws a TypeError for another object.
template <class C>
C& instanceAs(Instance* i) {
    C* c = dynamic_cast<C*>(i);
    if (!c) throwError("TypeError", "member used on an object of another class");
    return *c;
}
template <class C>
const C& instanceAs(const Instance* i) {
    const C* c = dynamic_cast<const C*>(i);
    if (!c) throwError("TypeError", "member used on an object of another class");
    return *c;
}

// Gives a member its annotations after it was declared: c.variable(...).annotate(...).
class MemberHandle {
public:
    explicit MemberHandle(MemberInfo& m) : m_(m) {}
    MemberHandle& annotate(std::string name, std::vector<AnnotationArg> args = {}) {
        m_.annotations.push_back({std::move(name), std::move(args)});
        return *this;
    }
    MemberInfo& info() { return m_; }

private:
    MemberInfo& m_;
};

template <class C, class B>
class ClassBuilder {
    static_assert(std::is_base_of_v<B, C>, "the base must be a base of the class");
    static_assert(std::is_base_of_v<Instance, C>, "registered classes derive from rt::Instance");

public:
    using Class = C;

    // Builds and registers the class once; `describe` fills in annotations and members.
    static const ClassInfo& build(void (*describe)(ClassBuilder&)) {
        auto info = std::make_unique<ClassInfo>();
        info->package = std::string(C::rtPackage);
        info->name = std::string(C::rtName);
        info->qualifiedName = info->package.empty() ? info->name : info->package + "::" + info->name;
        if constexpr (std::is_same_v<B, Instance>)
            info->base = &rootClass();
        else
            info->base = &B::staticClassInfo();
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            info->factory = [] { return std::static_pointer_cast<Instance>(std::make_shared<C>()); };
        ClassBuilder b(*info);
        describe(b);
        return registerClass(std::move(info));
    }

    void annotate(std::string name, std::vector<AnnotationArg> args = {}) {
        info_.annotations.push_back({std::move(name), std::move(args)});
    }

    // A public variable of the instances.
    template <class T>
    MemberHandle variable(std::string name, T C::*field, std::optional<std::string> type = std::nullopt) {
        MemberInfo m = typed<T>(std::move(name), MemberKind::Variable, Access::ReadWrite, std::move(type));
        m.get = [field](const Instance* i) { return MemberTraits<T>::toValue(instanceAs<C>(i).*field); };
        m.set = [field](Instance* i, const Value& v) {
            instanceAs<C>(i).*field = MemberTraits<T>::fromValue(v);
        };
        return add(std::move(m));
    }

    // A read-write accessor over a getter and a setter of the class.
    template <class G, class S>
    MemberHandle accessor(std::string name, G (C::*getter)() const, void (C::*setter)(S),
                          std::optional<std::string> type = std::nullopt) {
        using T = std::decay_t<G>;
        MemberInfo m = typed<T>(std::move(name), MemberKind::Accessor, Access::ReadWrite, std::move(type));
        m.get = getterOf<T>(getter);
        m.set = setterOf<std::decay_t<S>>(setter);
        return add(std::move(m));
    }
    template <class G>
    MemberHandle readonly(std::string name, G (C::*getter)() const,
                          std::optional<std::string> type = std::nullopt) {
        using T = std::decay_t<G>;
        MemberInfo m = typed<T>(std::move(name), MemberKind::Accessor, Access::ReadOnly, std::move(type));
        m.get = getterOf<T>(getter);
        return add(std::move(m));
    }
    template <class S>
    MemberHandle writeonly(std::string name, void (C::*setter)(S),
                           std::optional<std::string> type = std::nullopt) {
        using T = std::decay_t<S>;
        MemberInfo m = typed<T>(std::move(name), MemberKind::Accessor, Access::WriteOnly, std::move(type));
        m.set = setterOf<T>(setter);
        return add(std::move(m));
    }
    // Any member with hand-written conversions; `type` empty for an untyped one.
    MemberHandle custom(std::string name, MemberKind kind, Access access, std::string type,
                        std::function<Value(const C&)> get, std::function<void(C&, const Value&)> set) {
        MemberInfo m = plain(std::move(name), kind, access, std::move(type));
        if (get) m.get = [get](const Instance* i) { return get(instanceAs<C>(i)); };
        if (set) m.set = [set](Instance* i, const Value& v) { set(instanceAs<C>(i), v); };
        return add(std::move(m));
    }
    // A public method, called with the argument list.
    MemberHandle method(std::string name, std::function<Value(C&, const Args&)> fn) {
        MemberInfo m = plain(std::move(name), MemberKind::Method, Access::ReadOnly, "");
        m.invoke = [fn](Instance* i, const Args& args) { return fn(instanceAs<C>(i), args); };
        return add(std::move(m));
    }

    // A public static variable (or constant) of the class.
    template <class T>
    MemberHandle staticVariable(std::string name, T* field, std::optional<std::string> type = std::nullopt) {
        using U = std::remove_const_t<T>;
        MemberInfo m = typed<U>(std::move(name), MemberKind::Variable,
                                std::is_const_v<T> ? Access::ReadOnly : Access::ReadWrite, std::move(type));
        m.get = [field](const Instance*) { return MemberTraits<U>::toValue(*field); };
        if constexpr (!std::is_const_v<T>)
            m.set = [field](Instance*, const Value& v) { *field = MemberTraits<U>::fromValue(v); };
        info_.statics.push_back(std::move(m));
        return MemberHandle(info_.statics.back());
    }

    // Replaces the factory (for instance to run a two-phase init), or removes it with null.
    void factory(std::function<std::shared_ptr<C>()> make) {
        if (!make) {
            info_.factory = nullptr;
            return;
        }
        info_.factory = [make] { return std::static_pointer_cast<Instance>(make()); };
    }

    ClassInfo& info() { return info_; }

private:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class T>
    static MemberInfo typed(std::string name, MemberKind kind, Access access,
                            std::optional<std::string> type) {
        MemberInfo m =
            plain(std::move(name), kind, access, type ? std::move(*type) : MemberTraits<T>::typeName());
        m.classRef = ClassRefOf<T>::value;
        return m;
    }
    static MemberInfo plain(std::string name, MemberKind kind, Access access, std::string type) {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = kind;
        m.access = access;
        m.type = std::move(type);
        return m;
    }
    MemberHandle add(MemberInfo m) {
        info_.members.push_back(std::move(m));
        return MemberHandle(info_.members.back());
    }
    template <class T, class G>
    static std::function<Value(const Instance*)> getterOf(G (C::*getter)() const) {
        return [getter](const Instance* i) { return MemberTraits<T>::toValue((instanceAs<C>(i).*getter)()); };
    }
    template <class T, class S>
    static std::function<void(Instance*, const Value&)> setterOf(void (C::*setter)(S)) {
        return [setter](Instance* i, const Value& v) {
            (instanceAs<C>(i).*setter)(MemberTraits<T>::fromValue(v));
        };
    }

    ClassInfo& info_;
};

// Registers a class at start-up, so that look-ups by name find it before first use.
struct ClassRegistrar {
    explicit ClassRegistrar(const ClassInfo& (*info)()) { info(); }
};

}  // namespace rt

// In the class body: names the class and its package and gives it classInfo().
// Leaves the access at public.
#define RT_CLASS(Cls, Package)                             \
public:                                                    \
    static constexpr std::string_view rtPackage = Package; \
    static constexpr std::string_view rtName = #Cls;       \
    static const ::rt::ClassInfo& staticClassInfo();       \
    const ::rt::ClassInfo* classInfo() const override {    \
        return &staticClassInfo();                         \
    }

// In the class's .cpp, inside its namespace, followed by a block that describes the class
// through the builder `c`.
#define RT_DEFINE_CLASS(Cls, Base)                                                                    \
    static void rtDescribe_##Cls(::rt::ClassBuilder<Cls, Base>& c);                                   \
    const ::rt::ClassInfo& Cls::staticClassInfo() {                                                   \
        static const ::rt::ClassInfo& info = ::rt::ClassBuilder<Cls, Base>::build(&rtDescribe_##Cls); \
        return info;                                                                                  \
    }                                                                                                 \
    [[maybe_unused]] static const ::rt::ClassRegistrar rtRegistrar_##Cls(&Cls::staticClassInfo);      \
    static void rtDescribe_##Cls([[maybe_unused]] ::rt::ClassBuilder<Cls, Base>& c)

// Inside an RT_DEFINE_CLASS block: declares the variable of that name over its member pointer,
// optionally with its declared type.
#define RT_VARIABLE(field, ...) \
    c.variable(#field, &std::remove_reference_t<decltype(c)>::Class::field __VA_OPT__(, ) __VA_ARGS__)
