// A gate that admits at most `max` entries at a time and holds the others in arrival order.
// Admission is checked on a timer: every `enter` that finds a free slot restarts it, so a burst
// of entries is admitted together, 10 ms (or one interval) after the last of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"

namespace lib {

class Queue {
public:
    // `interval`: milliseconds between admissions, 0 for none.
    explicit Queue(std::uint32_t max, std::uint32_t interval = 0);
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // A promise fulfilled with `o` when the entry is admitted (never within this call).
    Promise enter(const rt::Value& o);
    // Gives one slot back and admits waiting entries at once.
    void exit();

    std::uint32_t max;
    std::uint32_t busy = 0;

protected:
    void delayedCheck();
    void check();
    void start();

    std::uint32_t _inverval;
    std::vector<rt::Value> _values;
    std::vector<Deferred> _deferreds;
    rt::Loop::TimerId _timeoutId = 0;

private:
    void clearTimeout();
    rt::Loop* timerLoop_ = nullptr;  // the loop that holds _timeoutId
    // Timers reach the queue through this, so a timer of a destroyed queue does nothing.
    std::shared_ptr<Queue*> self_ = std::make_shared<Queue*>(this);
};

}  // namespace lib
