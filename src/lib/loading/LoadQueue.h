// A gate of a fixed number of slots for the loaders. An entry that finds a free slot is admitted
// 10 ms after the last such entry, so a burst starts together; every exit frees one slot and
// admits waiting entries at once, in order of arrival.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"

namespace lib {

class LoadQueue {
public:
    explicit LoadQueue(std::uint32_t max) : max(max) {}
    ~LoadQueue();
    LoadQueue(const LoadQueue&) = delete;
    LoadQueue& operator=(const LoadQueue&) = delete;

    std::uint32_t max;
    std::uint32_t busy = 0;

    // Fulfilled with o once a slot is given to the entry.
    Promise enter(const rt::Value& o = rt::Value());
    // Gives one slot back.
    void exit();
    std::size_t waiting() const { return values_.size(); }

private:
    std::deque<rt::Value> values_;
    std::deque<Deferred> deferreds_;
    // The pending check; cleared by turning its token off, so that a timer left on a loop
    // that went away can never cancel another timer there.
    std::shared_ptr<bool> pending_;

    void delayedCheck();
    void check();
    void cancelTimer();
};

}  // namespace lib
