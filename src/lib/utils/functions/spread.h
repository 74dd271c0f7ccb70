// Turning a function of separate arguments into a function of one list.
#pragma once

#include <functional>

#include "lib/utils/functions/optionally.h"

namespace lib {

// A function of one list that calls targetFunction with the list's elements as separate arguments and
// returns its result. (C++ functions have no receiver, so there is no scope to give.)
std::function<rt::Value(const rt::Value& list)> spread(DeclaredFunction targetFunction);

}  // namespace lib
