/*
 * Defers a function through a zero-delay loop timer; the form with parameters wraps both and uses
 * the first.
 */
#include "lib/utils/functions/nextTick.h"

#include "runtime/Loop.h"

namespace lib {

void nextTick(std::function<void()> callback) {
    rt::Loop::current().setTimeout(0, std::move(callback));
}

void nextTick(rt::Function callback, rt::Args parameters) {
    nextTick([callback = std::move(callback), parameters = std::move(parameters)] { callback(parameters); });
}

}  // namespace lib
