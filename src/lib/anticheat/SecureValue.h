// A box for one value, with raw, number, signed and unsigned 32-bit views. Every write puts
// the value into a new one-element holder.
#pragma once

#include <cstdint>

#include "runtime/Value.h"

namespace lib {

class SecureValue {
public:
    explicit SecureValue(rt::Value value = rt::Value()) { setValue(std::move(value)); }

    const rt::Value& value() const { return _value.asArray().front(); }
    void setValue(rt::Value value) {
        rt::Array holder;
        holder.reserve(1);
        holder.push_back(std::move(value));
        _value = rt::Value(std::move(holder));
    }

    // The stored number, or 0 when another kind is stored.
    double number() const;
    void setNumber(double n) { setValue(n); }
    // The stored whole number within the signed 32-bit range, else 0.
    std::int32_t integer() const;
    // Stores n cut to a whole number and wrapped to signed 32 bits.
    void setInteger(double n);
    // The stored whole number from 0 to 2^32 - 1, else 0.
    std::uint32_t uinteger() const;
    // Stores n cut to a whole number and wrapped to unsigned 32 bits.
    void setUinteger(double n);

protected:
    rt::Value _value;
};

}  // namespace lib
