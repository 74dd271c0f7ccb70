#include "lib/anticheat/SecureValue.h"

#include <cassert>
#include <cmath>

namespace lib {

namespace {

// wrappedUint32 of a number outside [0, 2^32).
[[gnu::noinline]] std::uint32_t wrapUint32(double n) {
    if (!std::isfinite(n)) return 0;
    double m = std::fmod(std::trunc(n), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

// Whether v is a whole number from lo to hi, bounds within 2^32 of 0 (where a 64-bit integer
// holds every whole number exactly).
bool isWhole(const rt::Value& v, double lo, double hi) {
    if (!v.isNumber()) return false;
    const double n = v.asNumber();
    return n >= lo && n <= hi && static_cast<double>(static_cast<std::int64_t>(n)) == n;
}

}  // namespace

void SecureValue::setValue(rt::Value value) {
    if (_spare.holders() == 1) {
        _spare.asArray().front().swap(value);  // the spare holds nothing: `value` is left undefined
    } else {
        rt::Array items;
        items.reserve(1);
        items.push_back(std::move(value));
        _spare = rt::Value(std::move(items));
    }
    _spare.swap(_value);
    keepOld();
}

void SecureValue::setNumberValue(double n) {
    if (_spare.holders() != 1) [[unlikely]] {
        setValue(n);
        return;
    }
    // The spare's one value holds nothing: the number is written over it.
    rt::Value& slot = _spare.asArray().front();
    assert(slot.isUndefined());
    slot = rt::Value(n);
    _spare.swap(_value);
    keepOld();
}

// The old holder is kept while nothing else holds it; its value is let go of now either way.
void SecureValue::keepOld() {
    if (_spare.holders() == 1 && _spare.isArray() && _spare.asArray().size() == 1) [[likely]]
        _spare.asArray().front() = rt::Value();
    else
        _spare = rt::Value();
}

double SecureValue::number() const {
    return value().isNumber() ? value().asNumber() : 0;
}

std::int32_t SecureValue::integer() const {
    return isWhole(value(), -2147483648.0, 2147483647.0) ? static_cast<std::int32_t>(value().asNumber()) : 0;
}

std::uint32_t SecureValue::wrappedUint32(double n) {
    if (n >= 0 && n < 4294967296.0) [[likely]]
        return static_cast<std::uint32_t>(n);
    return wrapUint32(n);
}

void SecureValue::setInteger(double n) { setNumberValue(toInteger(n)); }

std::uint32_t SecureValue::uinteger() const {
    return isWhole(value(), 0, 4294967295.0) ? static_cast<std::uint32_t>(value().asNumber()) : 0;
}

void SecureValue::setUinteger(double n) {
    setNumberValue(wrappedUint32(n));
}

}  // namespace lib
