/*
 * Walks trees of dynamically typed values to list, merge, compare, flatten and print them. Two
 * helpers carry the traversal: eachKey enumerates the entries of a container and valueAt reads one
 * entry by its text key, so objects, arrays and byte arrays go through the same code. The deep
 * merge threads one Merge record through its recursion and across all sources of a call. The loose
 * comparisons at the end convert their operands step by step, and diff relies on them at its
 * leaves.
 */
#include "lib/utils/ObjectUtils.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace lib {

namespace {

bool isContainer(const rt::Value& v) { return !v.isPrimitive(); }

// An array index written as a text ("0", "12"), or nullopt.
std::optional<std::size_t> indexOf(std::string_view key) {
    // An index has exactly one accepted spelling: "12" passes while "012" and the empty text do
    // not. At most nine digits keeps n below 1000000000, so the sum below cannot overflow.
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::size_t n = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

// Calls f(key, value) for each key of o.
template <class F>
void eachKey(const rt::Value& o, F&& f) {
    if (o.isObject()) {
        for (const auto& [key, v] : o.asObject()) f(key, v);
    } else if (o.isArray()) {
        const rt::Array& a = o.asArray();
        // The index text is a temporary, so a callback that keeps the key must copy it.
        for (std::size_t i = 0; i < a.size(); ++i) f(std::to_string(i), a[i]);
    } else if (o.isBytes()) {
        const rt::Bytes& b = o.asBytes();
        for (std::size_t i = 0; i < b.size(); ++i) f(std::to_string(i), rt::Value(b[i]));
    }
}

// Stores v under key of an object, or at an index of an array (growing it); other keys of an
// array and other kinds of targets take nothing.
void store(const rt::Value& target, const std::string& key, rt::Value v) {
    if (target.isObject()) {
        target.set(key, std::move(v));
    } else if (target.isArray()) {
        if (auto i = indexOf(key)) {
            rt::Array& a = target.asArray();
            // Storing under "5" in an array of two elements makes it six long, with default values
            // in the gap.
            if (*i >= a.size()) a.resize(*i + 1);
            a[*i] = std::move(v);
        }
    }
}

rt::Value newLike(const rt::Value& v) {
    return v.isArray() ? rt::Value::array() : rt::Value::object();
}

// One deep merge: the fresh copy of each source container, and the source containers being
// merged, so that shared parts are copied once and a cycle is refused instead of followed.
struct Merge {
    bool deep = false;
    // Keyed by the identity of the source container; it outlives a single source, so a part shared
    // between two sources is also found here.
    std::unordered_map<const void*, rt::Value> copies;
    // Only the containers on the current path from the root; a container leaves the set once its
    // merge is done, which is why siblings may share it.
    std::unordered_set<const void*> open;
};

[[noreturn]] void circular() {
    throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("ObjectUtils.extend: circular structure")));
}

rt::Value merge(rt::Value target, const rt::Value& source, Merge& m) {
    // The replacement is a new value the caller does not hold, so callers must use the returned
    // target instead of the one they passed.
    if (!target.truthy()) target = rt::Value::object();
    eachKey(source, [&](const std::string& key, const rt::Value& v) {
        if (!m.deep || !(v.isArray() || v.isObject())) {
            store(target, key, v);
            return;
        }
        rt::Value current = ObjectUtils::valueAt(target, key);
        // An unset value, or a scalar that cannot hold keys, gives way to a new container.
        const bool fresh = current.isNullish() || (current.truthy() && !current.isArray() && !current.isObject());
        if (fresh) {
            // A finished copy is reused only where the target has nothing to merge with. Where it
            // already holds a container, the source has to be merged into that one key by key.
            if (auto it = m.copies.find(v.identity()); it != m.copies.end()) {
                store(target, key, it->second);
                return;
            }
            current = newLike(v);
        }
        // A failed insert means v is already being merged further up the path, so following it
        // would never end.
        if (!m.open.insert(v.identity()).second) circular();
        rt::Value merged = merge(current, v, m);
        m.open.erase(v.identity());
        // Recorded only after the recursion is complete, so a lookup never finds a half-filled
        // copy.
        if (fresh) m.copies.emplace(v.identity(), merged);
        store(target, key, std::move(merged));
    });
    return target;
}

const rt::MemberInfo* readableMember(const rt::Value& o, std::string_view name) {
    // The tests run from the outside in: not an instance, an empty handle, an unregistered class,
    // then a member that cannot be read. Each of them gives null.
    if (!o.isInstance() || !o.instance()) return nullptr;
    const rt::ClassInfo* info = o.instance()->classInfo();
    const rt::MemberInfo* member = info ? info->findMember(name) : nullptr;
    return member && member->readable() && member->get ? member : nullptr;
}

}  // namespace

bool ObjectUtils::isArrayLike(const rt::Value& o) {
    return o.isArray() || o.isBytes() || (o.isObject() && o.asObject().has("length")) ||
           readableMember(o, "length") != nullptr;
}

rt::Value ObjectUtils::valueAt(const rt::Value& o, const std::string& key) {
    if (o.isObject()) return o.get(key);
    if (const rt::MemberInfo* member = readableMember(o, key)) return member->get(o.instance().get());
    if (o.isArray()) {
        auto i = indexOf(key);
        return i && *i < o.asArray().size() ? o.asArray()[*i] : rt::Value();
    }
    if (o.isBytes()) {
        auto i = indexOf(key);
        return i && *i < o.asBytes().size() ? rt::Value(o.asBytes()[*i]) : rt::Value();
    }
    return rt::Value();
}

std::size_t ObjectUtils::countKeys(const rt::Value& o) {
    // Instances count as zero, which is what sends toIndentedString to its branch for class
    // members.
    return o.isObject() || o.isArray() || o.isBytes() ? o.size() : 0;
}

rt::Value ObjectUtils::keys(const rt::Value& objectOrDictionary) {
    rt::Array out;
    eachKey(objectOrDictionary, [&](const std::string& key, const rt::Value&) { out.emplace_back(key); });
    return rt::Value(std::move(out));
}

rt::Value ObjectUtils::values(const rt::Value& objectOrDictionary) {
    rt::Array out;
    eachKey(objectOrDictionary, [&](const std::string&, const rt::Value& v) { out.push_back(v); });
    return rt::Value(std::move(out));
}

rt::Value ObjectUtils::extendArgs(const rt::Args& args) {
    // A leading boolean is taken as the flag even when it is false, so extend(false, t, s) is a
    // shallow merge into t and needs three arguments.
    bool deep = !args.empty() && args[0].isBool();
    std::size_t first = deep ? 1 : 0;
    if (args.size() < first + 2) {
        throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("ObjectUtils.extend: invalid arguments")));
    }
    Merge m;
    m.deep = deep && args[0].asBool();
    rt::Value target = args[first];
    for (std::size_t i = first + 1; i < args.size(); ++i) {
        // The root is entered by hand because merge registers only nested containers; without it a
        // source that refers back to its own root would go round once more before being refused.
        m.open.insert(args[i].identity());
        target = merge(target, args[i], m);
        m.open.clear();
    }
    return target;
}

std::string ObjectUtils::toIndentedString(const rt::Value& instance, std::string_view desc,
                                          std::string_view indent) {
    std::string out = std::string(indent) + std::string(desc) + ": " + instance.toString() + "\n";
    std::string inner = std::string(indent) + "\t";
    if (countKeys(instance) > 0) {
        eachKey(instance,
                [&](const std::string& key, const rt::Value& v) { out += toIndentedString(v, key, inner); });
    } else if (instance.isInstance() && instance.instance() && instance.instance()->classInfo()) {
        for (const rt::MemberInfo* member : instance.instance()->classInfo()->instanceMembers()) {
            if (member->readable() && member->get) {
                out += toIndentedString(member->get(instance.instance().get()), member->name, inner);
            }
        }
    }
    return out;
}

// Compares recursively and keeps only differences: {a: 1, b: 2} against {a: 1, c: 3} gives {b:
// "--delete", c: 3}, and [1, 2] against [1, 3] gives {"1": 3, "--l": 1}.
rt::Value ObjectUtils::diff(const rt::Value& o1, const rt::Value& o2) {
    if (!o1.isNullish() && o2.isNullish()) return rt::Value("--delete");
    if ((isArrayLike(o1) && isArrayLike(o2)) || (isPlainObject(o1) && isPlainObject(o2))) {
        // Stays null until the first put, so an unchanged subtree reports null and its parent
        // leaves it out.
        rt::Value result = rt::Value::null();
        auto put = [&](const std::string& key, rt::Value v) {
            if (result.isNull()) result = rt::Value::object();
            result.set(key, std::move(v));
        };
        eachKey(o1, [&](const std::string& key, const rt::Value& v1) {
            rt::Value d = diff(v1, valueAt(o2, key));
            if (!d.isNullish()) put(key, std::move(d));
        });
        // The first pass sees only keys of o1; this one adds those that were missing or unset
        // there.
        eachKey(o2, [&](const std::string& key, const rt::Value& v2) {
            if (!v2.isNullish() && valueAt(o1, key).isNullish()) put(key, v2);
        });
        // Set only on a node that has changes, otherwise equal arrays would no longer give null.
        if (!result.isNull() && isArrayLike(o1)) result.set("--l", 1);
        return result;
    }
    // Leaves are compared loosely, so 1 turning into "1" is no change.
    return looseEquals(o1, o2) ? rt::Value::null() : o2;
}

rt::Value ObjectUtils::getOrEvaluate(const rt::Value& v) {
    return v.isFunction() ? v.asFunction()({}) : v;
}

void ObjectUtils::forEach(const rt::Value& input, const std::function<rt::Value(const rt::Value&)>& f) {
    // Only a real boolean false stops the walk; undefined, null and 0 let it go on.
    auto stops = [](const rt::Value& answer) { return answer.isBool() && !answer.asBool(); };
    if (isArrayLike(input)) {
        // The count is fixed before the first call, so elements appended by f are not visited.
        // With 0.0 as the first argument, std::max also turns a NaN length into 0.
        std::size_t n = input.isArray() || input.isBytes()
                            ? input.size()
                            : static_cast<std::size_t>(std::max(0.0, toNumber(valueAt(input, "length"))));
        for (std::size_t i = 0; i < n; ++i) {
            if (stops(f(valueAt(input, std::to_string(i))))) return;
        }
    } else if (isMapLike(input)) {
        // A copy of the values: f may change the object.
        rt::Value snapshot = values(input);
        for (const auto& v : snapshot.asArray()) {
            if (stops(f(v))) return;
        }
    } else {
        f(input);
    }
}

rt::Value ObjectUtils::flatten(const rt::Value& o, std::string_view seperator, rt::Value output,
                               const std::optional<std::string>& prefix) {
    if (output.isNullish()) output = rt::Value::object();
    if (isPlainObject(o)) {
        for (const auto& [key, v] : o.asObject()) {
            std::string path = prefix && !prefix->empty() ? *prefix + std::string(seperator) + key : key.str();
            // The result is dropped because output is a handle to one shared object, which the
            // nested call fills directly.
            flatten(v, seperator, output, path);
        }
    } else {
        // Anything but a plain object is a leaf, arrays included. A leaf at the root without a
        // prefix goes under the key "null".
        output.set(prefix ? *prefix : "null", o);
    }
    return output;
}

double ObjectUtils::toNumber(const rt::Value& v) {
    // Dates are exempt from the detour through text and are converted directly.
    return isContainer(v) && !v.isDate() ? rt::toNumber(rt::Value(v.toString())) : rt::toNumber(v);
}

bool ObjectUtils::looseEquals(const rt::Value& a, const rt::Value& b) {
    if (a.kind() == b.kind()) return a.isNullish() || a.strictEquals(b);
    // Must precede the conversions below: null would otherwise become 0 and equal false.
    if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
    // The boolean becomes a number and the comparison starts again: true against "1" turns into 1
    // against "1", which holds.
    if (a.isBool()) return looseEquals(rt::Value(a.asBool() ? 1 : 0), b);
    if (b.isBool()) return looseEquals(a, rt::Value(b.asBool() ? 1 : 0));
    if (a.isNumber() && b.isString()) return a.asNumber() == rt::toNumber(b);
    if (a.isString() && b.isNumber()) return rt::toNumber(a) == b.asNumber();
    if (isContainer(a) && !isContainer(b)) return looseEquals(rt::Value(a.toString()), b);
    if (!isContainer(a) && isContainer(b)) return looseEquals(a, rt::Value(b.toString()));
    return false;
}

bool ObjectUtils::looseLess(const rt::Value& a, const rt::Value& b) {
    rt::Value x = isContainer(a) ? rt::Value(a.toString()) : a;
    rt::Value y = isContainer(b) ? rt::Value(b.toString()) : b;
    // Text order differs from number order: "10" is less than "9", but 10 is not less than "9".
    if (x.isString() && y.isString()) return x.asString() < y.asString();
    return toNumber(x) < toNumber(y);
}

}  // namespace lib
