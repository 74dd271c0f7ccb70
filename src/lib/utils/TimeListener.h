// A countdown to a wall-clock time, with a change signal, a completion signal and a completion
// promise. Completion comes from a delayed call `delay` seconds after the target time, or at
// once when a running countdown is set to 0 or less.
#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "runtime/Signal.h"
#include "runtime/tween/Tween.h"

namespace lib {

class TimeListener {
public:
    TimeListener() = default;
    ~TimeListener();
    TimeListener(const TimeListener&) = delete;
    TimeListener& operator=(const TimeListener&) = delete;

    // Dispatched after every setting of the time.
    rt::Signal<>& signalChanged();
    // Dispatched at completion.
    rt::Signal<>& signalCompleted();

    // Target time minus now; NaN without a target.
    double milliseconds() const;
    // Starts the countdown anew, `ms` from now (a value that is not a number leaves no target).
    void setMilliseconds(double ms);
    double seconds() const { return milliseconds() * 0.001; }
    void setSeconds(double s) { setMilliseconds(s * 1000); }
    // The target time, in ms since the epoch.
    double date() const;
    void setDate(double date);

    // Cancels the pending completion; the target stays.
    TimeListener& stop();
    // Resolved with true by the first completion after the first call.
    Promise promise();
    // stop, then removes every listener of both signals.
    void dispose();

    // Seconds added to the delayed completion call.
    double delay = 0.03;

protected:
    void onComplete();

    double _date = std::numeric_limits<double>::quiet_NaN();
    std::shared_ptr<rt::Tween> _tween;
    std::unique_ptr<rt::Signal<>> _signalChanged, _signalCompleted;
    std::optional<Deferred> _deferred;
};

}  // namespace lib
