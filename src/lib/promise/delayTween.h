// A promise of an animation's completion.
#pragma once

#include <memory>

#include "lib/promise/Promise.h"
#include "runtime/tween/Animation.h"

namespace lib {

// Fulfilled with `value` when `tween` completes: at once (on the next flush) without a tween
// or for one of length 0; with `safe`, after the tween's duration on a timer, whatever becomes
// of the tween. Otherwise the tween's own completion callback runs first and stays installed;
// a tween that never completes leaves the promise pending.
Promise delayTween(const std::shared_ptr<rt::Animation>& tween, const rt::Value& value = true,
                   bool safe = false);

}  // namespace lib
