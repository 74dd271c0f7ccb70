// The AMF3 writer in its first, plain form: hash containers for the tables and one push per byte.
// The tests hold the writer to its bytes. It keeps the members it had described for class
// instances until it ends, as the writer does.
#pragma once

#include <optional>
#include <string>

#include "runtime/Value.h"

namespace amftest {

std::optional<rt::Bytes> plainAmf3Encode(const rt::Value& v, std::string* error = nullptr);

}  // namespace amftest
