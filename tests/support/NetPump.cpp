/*
 * Alternates steps of virtual time with short real waits until a condition holds.
 */
#include "NetPump.h"

#include "runtime/net/CurlMulti.h"

namespace testsupport {

bool pumpUntil(rt::VirtualLoop& loop, const std::function<bool()>& done, int maxRounds, int waitMs) {
    for (int round = 0; round < maxRounds; ++round) {
        loop.advance(rt::CurlMulti::POLL_MS);
        if (done()) return true;
        rt::CurlMulti::wait(waitMs);
    }
    // Asked once more after the last wait, so even zero rounds report the current state.
    return done();
}

bool pumpUntilIdle(rt::VirtualLoop& loop, int maxRounds) {
    return pumpUntil(loop, [] { return rt::CurlMulti::instance().active() == 0; }, maxRounds);
}

}  // namespace testsupport
