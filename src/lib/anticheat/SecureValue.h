// A box for one value, with raw, number, signed and unsigned 32-bit views. Every write puts
// the value into a new one-element holder: one that no value holds (a fresh one, or the one an
// earlier write let go of when nothing else held it, as the allocator would hand it out again).
#pragma once

#include <cstdint>

#include "runtime/Value.h"

namespace lib {

class SecureValue {
public:
    explicit SecureValue(rt::Value value = rt::Value()) { setValue(std::move(value)); }
    // A copy shares the holder, as a copy of _value does; the spare stays with its box.
    SecureValue(const SecureValue& o) : _value(o._value) {}
    SecureValue(SecureValue&&) noexcept = default;
    SecureValue& operator=(const SecureValue& o) {
        _value = o._value;
        return *this;
    }
    SecureValue& operator=(SecureValue&&) noexcept = default;

    const rt::Value& value() const { return _value.asArray().front(); }
    void setValue(rt::Value value);

    // The stored number, or 0 when another kind is stored.
    double number() const;
    void setNumber(double n) { setNumberValue(n); }
    // The stored whole number within the signed 32-bit range, else 0.
    std::int32_t integer() const;
    // Stores n cut to a whole number and wrapped to signed 32 bits (toInteger(n)).
    void setInteger(double n);
    // n cut to a whole number and wrapped to signed 32 bits; 0 for NaN and the infinities.
    static std::int32_t toInteger(double n) {
        if (n >= 0 && n < 2147483648.0) [[likely]]
            return static_cast<std::int32_t>(n);
        return static_cast<std::int32_t>(wrappedUint32(n));
    }
    // The stored whole number from 0 to 2^32 - 1, else 0.
    std::uint32_t uinteger() const;
    // Stores n cut to a whole number and wrapped to unsigned 32 bits.
    void setUinteger(double n);

protected:
    rt::Value _value;

private:
    // ECMAScript ToUint32: cut toward zero, then modulo 2^32; NaN and the infinities give 0.
    static std::uint32_t wrappedUint32(double n);
    // setValue of a number, written into the spare holder in place.
    void setNumberValue(double n);
    // After a write: the holder it let go of, emptied, as the spare while nothing else holds it.
    void keepOld();
    // The holder the last write let go of, emptied, while nothing but this box holds it.
    rt::Value _spare;
};

}  // namespace lib
