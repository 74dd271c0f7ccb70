// Tests compare value trees deeply: with this header, EXPECT_EQ(value, expected) and == on
// rt::Value mean deepEquals. Code outside tests names the equality it means at each comparison.
#pragma once

#include "runtime/Value.h"

namespace rt {

inline bool operator==(const Value& a, const Value& b) { return a.deepEquals(b); }

}  // namespace rt
