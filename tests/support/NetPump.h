// Drives HTTP transfers on a virtual loop: advances it in poll-sized steps and waits for socket
// activity in between, with a cap on the rounds so that a broken test fails instead of hanging.
#pragma once

#include <functional>

#include "runtime/Loop.h"

namespace testsupport {

// Pumps until `done` holds; false when the cap is reached first. Each round moves virtual time
// by one poll interval and waits at most `waitMs` of real time.
bool pumpUntil(rt::VirtualLoop& loop, const std::function<bool()>& done, int maxRounds = 1500, int waitMs = 5);
// Pumps until no transfer is under way.
bool pumpUntilIdle(rt::VirtualLoop& loop, int maxRounds = 1500);

// Pumps until the promise is settled and its callbacks have run (a template, so that this
// support needs no layer above the runtime).
template <class Promise>
bool pumpUntilSettled(rt::VirtualLoop& loop, const Promise& promise, int maxRounds = 1500) {
    const bool settled = pumpUntil(loop, [&] { return promise.completed(); }, maxRounds);
    loop.runUntilIdle();
    return settled;
}

}  // namespace testsupport
