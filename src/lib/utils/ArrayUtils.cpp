/*
 * Works on lists held in rt::Value, which refers to its array, so a push through a const reference
 * changes the caller's list. removeWhere, concat, merge, shuffle and rotateItems change the given
 * list, while map, diff and intersect build a new one. Where a callback or an argument could alter
 * the list being walked, the code walks a copy or fixes the bounds first. Membership is decided by
 * the strict `contains`, ordering by the loose `looseOrder`.
 */
#include "lib/utils/ArrayUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lib/utils/MathUtils.h"
#include "lib/utils/ObjectUtils.h"
#include "runtime/Random.h"

namespace lib {

namespace {

bool contains(const rt::Array& list, const rt::Value& item) {
    return std::any_of(list.begin(), list.end(), [&](const rt::Value& v) { return v.strictEquals(item); });
}

// The arrays among the further arguments.
std::vector<const rt::Array*> arraysOf(const rt::Args& further) {
    // The pointers lead into the arguments' own arrays, without a copy, so a later change to an
    // array shows through them.
    std::vector<const rt::Array*> out;
    for (const auto& v : further) {
        if (v.isArray()) out.push_back(&v.asArray());
    }
    return out;
}

// Whatever is neither less nor equal counts as greater, values that cannot be compared included.
std::int32_t looseOrder(const rt::Value& a, const rt::Value& b) {
    if (ObjectUtils::looseLess(a, b)) return -1;
    if (ObjectUtils::looseEquals(a, b)) return 0;
    return 1;
}

}  // namespace

double ArrayUtils::sum(const rt::Value& array) {
    double total = 0;
    if (array.isArray()) {
        for (const auto& v : array.asArray()) total += ObjectUtils::toNumber(v);
    }
    return total;
}

double ArrayUtils::mean(const rt::Value& array) {
    // An empty list is answered here, as 0 / 0 would give NaN.
    if (!array.isArray() || array.asArray().empty()) return 0;
    return sum(array) / static_cast<double>(array.asArray().size());
}

rt::Value ArrayUtils::map(const rt::Value& array, const Mapper& f) {
    rt::Array out;
    if (array.isArray()) {
        const rt::Array source = array.asArray();  // f may change the list
        for (const auto& v : source) out.push_back(f(v));
    }
    return rt::Value(std::move(out));
}

void ArrayUtils::addOnce(const rt::Value& list, const rt::Value& item) {
    // Unlike remove, this has no check of the kind: list must be an array.
    if (!contains(list.asArray(), item)) list.push(item);
}

bool ArrayUtils::remove(const rt::Value& list, const rt::Value& item) {
    if (!list.isArray()) return false;
    rt::Array& a = list.asArray();
    auto at = std::find_if(a.begin(), a.end(), [&](const rt::Value& v) { return v.strictEquals(item); });
    if (at == a.end()) return false;
    a.erase(at);
    return true;
}

void ArrayUtils::removeNull(const rt::Value& array) {
    removeWhere(array, [](const rt::Value& v) { return v.isNull(); });
}

void ArrayUtils::removeFalsy(const rt::Value& array) {
    removeWhere(array, [](const rt::Value& v) { return !v.truthy(); });
}

void ArrayUtils::removeWhere(const rt::Value& array, const Predicate& match) {
    if (!array.isArray() || array.asArray().empty()) return;
    // The elements are moved out and the survivors pushed back into the same array, so other
    // holders of the list see the result. While it runs, match finds in the list just the elements
    // kept so far.
    rt::Array copy = std::move(array.asArray());
    array.asArray().clear();
    for (auto& v : copy) {
        if (!match(v)) array.push(std::move(v));
    }
}

ArrayUtils::Comparator ArrayUtils::sortOn(const std::string& name, bool asc) {
    return [name, asc](const rt::Value& a, const rt::Value& b) -> double {
        std::int32_t order = looseOrder(ObjectUtils::valueAt(a, name), ObjectUtils::valueAt(b, name));
        // Descending order flips the sign, and a tie stays 0 either way.
        return asc ? order : -order;
    };
}

std::int32_t ArrayUtils::sortAscending(const rt::Value& a, const rt::Value& b) {
    return looseOrder(a, b);
}

// An answer of 0.5 is cut to 0 and counts as a tie, so the next comparator is asked; -1.7 becomes
// -1 and settles the order. With no comparators everything ties.
ArrayUtils::Comparator ArrayUtils::sortStack(std::vector<Comparator> comparators) {
    return [comparators = std::move(comparators)](const rt::Value& a, const rt::Value& b) -> double {
        double answer = 0;
        for (const auto& compare : comparators) {
            double raw = compare(a, b);
            // Taken as a signed 32-bit integer: cut toward zero; NaN and the infinities as 0.
            answer = std::isfinite(raw) ? std::trunc(raw) : 0;
            if (answer != 0) break;
        }
        return answer;
    };
}

// Arrays are opened one level deep: [1] with the arguments [2, [3]] and 4 becomes [1, 2, [3], 4].
rt::Value ArrayUtils::concat(const rt::Value& array, const rt::Args& further) {
    for (const auto& v : further) {
        if (v.isArray()) {
            const rt::Array items = v.asArray();  // may be `array` itself
            for (const auto& item : items) array.push(item);
        } else {
            array.push(v);
        }
    }
    return array;
}

// Each item is checked against the growing result, so repeats among the arguments go in once,
// while repeats already in `array` stay: [1, 1] with [2, 2] gives [1, 1, 2].
rt::Value ArrayUtils::merge(const rt::Value& array, const rt::Args& further) {
    rt::Value result = array.isArray() ? array : rt::Value::array();
    for (const rt::Array* other : arraysOf(further)) {
        // Copied because the argument may be the very list that is being extended, and a push
        // could invalidate the walk.
        const rt::Array items = *other;
        for (const auto& item : items) {
            if (!contains(result.asArray(), item)) result.push(item);
        }
    }
    return result;
}

rt::Value ArrayUtils::diff(const rt::Value& array, const rt::Args& further) {
    rt::Array out;
    if (!array.isArray()) return rt::Value(std::move(out));
    auto others = arraysOf(further);
    for (const auto& v : array.asArray()) {
        // Without array arguments nothing excludes an element, so the result is a plain copy;
        // repeats in `array` are kept.
        if (std::none_of(others.begin(), others.end(), [&](const rt::Array* o) { return contains(*o, v); }))
            out.push_back(v);
    }
    return rt::Value(std::move(out));
}

rt::Value ArrayUtils::intersect(const rt::Value& array, const rt::Args& further) {
    rt::Array out;
    if (!array.isArray()) return rt::Value(std::move(out));
    auto others = arraysOf(further);
    for (const auto& v : array.asArray()) {
        // all_of over no arrays is true, so without array arguments every element is kept here
        // too.
        if (std::all_of(others.begin(), others.end(), [&](const rt::Array* o) { return contains(*o, v); }))
            out.push_back(v);
    }
    return rt::Value(std::move(out));
}

rt::Value ArrayUtils::shuffle(const rt::Value& array, const Generator& randomGenerator) {
    if (!array.isArray() || array.asArray().empty()) return array;
    rt::Array& a = array.asArray();
    // With three elements and r = 0.5 the first step has i = 2 and j = floor(1.5) = 1. Stopping at
    // 1 keeps the unsigned index from wrapping below 0, and the size - 1 needs the empty check
    // above.
    for (std::size_t i = a.size() - 1; i >= 1; --i) {
        double r = randomGenerator ? randomGenerator() : rt::random().next();
        double scaled = std::floor(r * static_cast<double>(i + 1));
        // A generator outside [0, 1) must not reach past the list.
        std::size_t j =
            scaled >= 0 && scaled <= static_cast<double>(i) ? static_cast<std::size_t>(scaled) : i;
        // When j equals i the element stays put, which is also the outcome of a draw that is out
        // of range or NaN.
        std::swap(a[i], a[j]);
    }
    return array;
}

rt::Value ArrayUtils::pluck(const rt::Value& array, const std::string& attribute) {
    return map(array,
               [&](const rt::Value& v) { return v.truthy() ? ObjectUtils::valueAt(v, attribute) : nullptr; });
}

rt::Value ArrayUtils::toArray(const rt::Value& o) {
    if (o.isArray()) return o;
    if (!ObjectUtils::isArrayLike(o)) return rt::Value::null();
    // Bytes carry their own size, other values are asked for their `length` field. A length that
    // reads as NaN fails the first loop test and gives an empty array.
    double n = o.isBytes() ? static_cast<double>(o.size())
                           : ObjectUtils::toNumber(ObjectUtils::valueAt(o, "length"));
    rt::Array out;
    for (double i = 0; i < n; ++i) out.push_back(ObjectUtils::valueAt(o, rt::numberToString(i)));
    return rt::Value(std::move(out));
}

rt::Value ArrayUtils::filter(const rt::Value& array, const Predicate& func, rt::Value results) {
    if (!results.isArray()) results = rt::Value::array();
    if (!array.isArray()) return results;
    // The count is fixed beforehand, so elements appended meanwhile, as when results is the list
    // itself, are not visited; the second bound in the loop covers a list that func makes shorter.
    std::size_t n = array.asArray().size();
    for (std::size_t i = 0; i < n && i < array.asArray().size(); ++i) {
        rt::Value v = array.asArray()[i];
        if (func(v)) results.push(v);
    }
    return results;
}

rt::Value ArrayUtils::randomItem(const rt::Value& array) {
    const rt::Array& a = array.asArray();
    // Without this check the upper bound below would be -1.
    if (a.empty()) return rt::Value::null();
    return a[static_cast<std::size_t>(MathUtils::randomInt(0, static_cast<std::int32_t>(a.size()) - 1))];
}

rt::Value ArrayUtils::rotateItems(const rt::Value& array, std::int32_t steps) {
    if (!array.isArray() || array.asArray().empty()) return array;
    rt::Array& a = array.asArray();
    auto n = static_cast<std::int64_t>(a.size());
    // The double remainder brings negative steps into range: -1 on four elements gives (-1 + 4) %
    // 4 = 3, turning a b c d into d a b c.
    std::int64_t shift = ((static_cast<std::int64_t>(steps) % n) + n) % n;
    std::rotate(a.begin(), a.begin() + shift, a.end());
    return array;
}

}  // namespace lib
