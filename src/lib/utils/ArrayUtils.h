// Operations on lists (rt::Value arrays): removal, comparators, set operations, an in-place
// shuffle with a replaceable random source, rotation and sums. Searches use strict equality.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace lib {

class ArrayUtils final {
public:
    ArrayUtils() = delete;

    // Negative when a goes first, 0 for a tie, positive when b goes first.
    using Comparator = std::function<double(const rt::Value& a, const rt::Value& b)>;
    // A number r with 0 <= r < 1.
    using Generator = std::function<double()>;
    using Mapper = std::function<rt::Value(const rt::Value&)>;
    using Predicate = std::function<bool(const rt::Value&)>;

    // Our arrays remove by index.
    static constexpr bool ARRAY_REMOVE_AT = true;

    // Sum of the elements read as numbers; 0 for null or empty.
    static double sum(const rt::Value& array);
    // sum / length; 0 for null or empty.
    static double mean(const rt::Value& array);
    static rt::Value map(const rt::Value& array, const Mapper& f);
    // Appends item unless it is strictly present.
    static void addOnce(const rt::Value& list, const rt::Value& item);
    // Takes out the first strict occurrence; false when there is none or list is no array.
    static bool remove(const rt::Value& list, const rt::Value& item);
    // Takes out every null (undefined elements stay).
    static void removeNull(const rt::Value& array);
    // Takes out every false-like element.
    static void removeFalsy(const rt::Value& array);
    // Takes out every element that matches; match runs once per element, first to last.
    static void removeWhere(const rt::Value& array, const Predicate& match);

    // Compares the items' field `name` by the loose ordering.
    static Comparator sortOn(const std::string& name, bool asc = true);
    // -1, 0 or 1 by the loose ordering.
    static std::int32_t sortAscending(const rt::Value& a, const rt::Value& b);
    static double sortAscendingNumbers(double a, double b) { return a - b; }
    // Asks the comparators in turn (answers cut to integers) until one is not 0.
    static Comparator sortStack(std::vector<Comparator> comparators);

    // Appends the elements of array arguments, other arguments as one element; returns `array`.
    static rt::Value concat(const rt::Value& array, const rt::Args& further);
    // `array` (a new one for null) with the elements of the array arguments not yet in it.
    static rt::Value merge(const rt::Value& array, const rt::Args& further);
    // New array: the elements found in none of the array arguments.
    static rt::Value diff(const rt::Value& array, const rt::Args& further);
    // New array: the elements found in every array argument.
    static rt::Value intersect(const rt::Value& array, const rt::Args& further);
    // Fisher-Yates from the end: exactly length - 1 draws, in that order; rt::random() by default.
    static rt::Value shuffle(const rt::Value& array, const Generator& randomGenerator = nullptr);
    // Each element's field `attribute`, null for false-like elements.
    static rt::Value pluck(const rt::Value& array, const std::string& attribute);
    // The array itself, a new array of another array-like value, else null.
    static rt::Value toArray(const rt::Value& o);
    // Appends the matching elements to `results` (a new array for none) and returns it.
    static rt::Value filter(const rt::Value& array, const Predicate& func, rt::Value results = rt::Value());
    // One element drawn from rt::random(); null for an empty list.
    static rt::Value randomItem(const rt::Value& array);
    // Rotates in place: steps 1 turns a b c d into b c d a.
    static rt::Value rotateItems(const rt::Value& array, std::int32_t steps);
};

}  // namespace lib
