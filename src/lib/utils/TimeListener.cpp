/*
 * Keeps one target time and at most one pending delayed call that leads to completion. Each
 * setting of the time cancels the old call, stores the new target, schedules a new call if time is
 * left and then tells the change listeners. Completion dispatches its signal first and resolves
 * the promise after it.
 */
#include "lib/utils/TimeListener.h"

#include <cmath>

#include "lib/utils/TimeUtils.h"

namespace lib {

TimeListener::~TimeListener() {
    // The delayed call captures this, so it must not outlive the listener.
    stop();
}

rt::Signal<>& TimeListener::signalChanged() {
    if (!_signalChanged) _signalChanged = std::make_unique<rt::Signal<>>();
    return *_signalChanged;
}

rt::Signal<>& TimeListener::signalCompleted() {
    if (!_signalCompleted) _signalCompleted = std::make_unique<rt::Signal<>>();
    return *_signalCompleted;
}

double TimeListener::milliseconds() const {
    return _date - TimeUtils::now();
}

double TimeListener::date() const {
    return TimeUtils::now() + milliseconds();
}

void TimeListener::setDate(double date) {
    setMilliseconds(date - TimeUtils::now());
}

void TimeListener::setMilliseconds(double ms) {
    stop();
    // Only a countdown still running completes here, and it does so before the target is replaced.
    // With no target, or one already passed, setting 0 completes nothing.
    if (!std::isnan(_date) && milliseconds() > 0 && ms <= 0) onComplete();
    _date = TimeUtils::now() + ms;
    if (ms > 0) _tween = rt::Tween::delayedCall(ms * 0.001 + delay, [this] { onComplete(); });
    if (_signalChanged) _signalChanged->dispatch();
}

TimeListener& TimeListener::stop() {
    if (_tween) {
        _tween->kill();
        _tween.reset();
    }
    return *this;
}

Promise TimeListener::promise() {
    if (!_deferred) _deferred.emplace();
    return _deferred->promise();
}

void TimeListener::dispose() {
    stop();
    if (_signalChanged) _signalChanged->removeAll();
    if (_signalCompleted) _signalCompleted->removeAll();
}

void TimeListener::onComplete() {
    // A completion listener may destroy this listener: the promise is settled all the same.
    std::optional<Deferred> deferred = _deferred;
    if (_signalCompleted) _signalCompleted->dispatch();
    if (deferred) deferred->resolve(true);
}

}  // namespace lib
