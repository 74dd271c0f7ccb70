// JSON text of values: the compact writer behind Value::toJSON and the reader behind
// Value::parseJSON, and the ECMAScript number-to-text they share with Value::toString.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace rt {

// Appends the compact JSON text of v to out, by the rules of Value::toJSON.
void appendJSON(std::string& out, const Value& v);

}  // namespace rt
