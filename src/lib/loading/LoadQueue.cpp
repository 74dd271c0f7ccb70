/*
 * Admits waiting entries in order while fewer than max are busy; values_ and deferreds_ run in
 * parallel, so both are pushed and popped together.
 */
#include "lib/loading/LoadQueue.h"

#include "runtime/Loop.h"

namespace lib {

// The timer callback holds a bare this, so its token must be off before the queue goes away.
LoadQueue::~LoadQueue() { cancelTimer(); }

Promise LoadQueue::enter(const rt::Value& o) {
    Deferred d;
    values_.push_back(o);
    deferreds_.push_back(d);
    if (busy < max) delayedCheck();
    return d.promise();
}

void LoadQueue::exit() {
    if (busy > 0) --busy;
    check();
}

void LoadQueue::delayedCheck() {
    cancelTimer();
    auto token = std::make_shared<bool>(true);
    pending_ = token;
    rt::Loop::current().setTimeout(10, [this, token] {
        if (*token) check();
    });
}

void LoadQueue::check() {
    cancelTimer();
    while (busy < max && !values_.empty()) {
        rt::Value v = std::move(values_.front());
        Deferred d = deferreds_.front();
        values_.pop_front();
        deferreds_.pop_front();
        // The slot is counted before resolving, so whoever reacts sees it taken.
        ++busy;
        d.resolve(v);
    }
}

void LoadQueue::cancelTimer() {
    if (pending_) *pending_ = false;
    pending_.reset();
}

}  // namespace lib
