// JSON text of values: the compact writer behind Value::toJSON and the reader behind
// Value::parseJSON, and the ECMAScript number-to-text they share with Value::toString.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

// Appends the compact JSON text of v to out, by the rules of Value::toJSON.
void appendJSON(std::string& out, const Value& v);

// The two readers behind Value::parseJSON, apart for the checks that hold one to the other.
// nlohmann's parser is the reader of record: its trees and errors are the ones parseJSON gives.
// The scanner reads plain JSON faster, into the same tree, and gives nothing where it gives up;
// parseJSON then reads the text through the parser from its start.
std::optional<Value> scanJSON(std::string_view text);
std::optional<Value> parseJSONByParser(std::string_view text, std::string* error = nullptr);

}  // namespace rt
