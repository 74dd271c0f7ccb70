// Calling a function on a later turn of the loop.
#pragma once

#include <functional>

#include "runtime/Value.h"

namespace lib {

// Calls callback on a later turn of the current loop, on a timer of its own. What it throws goes to
// the loop's uncaught-error handling.
void nextTick(std::function<void()> callback);
// The same with parameters handed to the callback.
void nextTick(rt::Function callback, rt::Args parameters);

}  // namespace lib
