/*
 * Entries wait in two parallel vectors, values and deferreds, whose equal positions belong
 * together. enter arms a timer, the timer or exit runs check, and check calls start for the
 * entries that fit.
 */
#include "lib/utils/Queue.h"

namespace lib {

namespace {
constexpr double CHECK_MS = 10;
}

Queue::Queue(std::uint32_t max, std::uint32_t interval) : max(max), _inverval(interval) {}

Queue::~Queue() {
    clearTimeout();
}

Promise Queue::enter(const rt::Value& o) {
    Deferred d;
    _values.push_back(o);
    _deferreds.push_back(d);
    if (busy < max) delayedCheck();
    return d.promise();
}

void Queue::exit() {
    if (busy > 0) --busy;
    check();
}

void Queue::clearTimeout() {
    // The stored loop is only compared until it proves to be the current one, so a loop that is
    // gone is not touched.
    if (_timeoutId && rt::Loop::hasCurrent() && &rt::Loop::current() == timerLoop_)
        timerLoop_->clearTimer(_timeoutId);
    _timeoutId = 0;
    timerLoop_ = nullptr;
}

void Queue::delayedCheck() {
    clearTimeout();
    timerLoop_ = &rt::Loop::current();
    std::weak_ptr<Queue*> weak = self_;
    _timeoutId = timerLoop_->setTimeout(_inverval ? _inverval : CHECK_MS, [weak] {
        if (auto self = weak.lock()) {
            (*self)->_timeoutId = 0;
            (*self)->check();
        }
    });
}

void Queue::check() {
    clearTimeout();
    if (!_inverval) {
        while (busy < max && !_values.empty()) start();
    } else if (busy < max && !_values.empty()) {
        // With an interval, one entry starts per check.
        start();
        delayedCheck();
    }
}

void Queue::start() {
    if (_values.empty()) return;
    rt::Value value = std::move(_values.front());
    Deferred d = std::move(_deferreds.front());
    _values.erase(_values.begin());
    _deferreds.erase(_deferreds.begin());
    ++busy;
    // Resolved last, when the entry is removed and its slot counted.
    d.resolve(value);
}

}  // namespace lib
