#include "lib/promise/Consequence.h"

#include <cstdint>
#include <vector>

#include "lib/promise/Resolver.h"
#include "runtime/Loop.h"

namespace lib {

namespace {

// The one queue on which every fulfilment and rejection callback of the program runs, first in, first
// out, flushed by a repeating 0 ms timer of the current loop. Calls queued during a flush run in the
// same flush.
class CallbackQueue {
public:
    static CallbackQueue& instance() {
        // Never destroyed: timers of a loop that outlives static destruction may still reach it.
        static CallbackQueue* queue = new CallbackQueue();
        return *queue;
    }

    void schedule(std::shared_ptr<Consequence> consequence, CompletionAction action, rt::Value value) {
        if (queuedCallbackCount == queuedCallbacks.size()) queuedCallbacks.resize(queuedCallbacks.size() * 2);
        queuedCallbacks[queuedCallbackCount++] = Callback{std::move(consequence), std::move(value), action};
        if (!armed) arm();
    }

private:
    struct Callback {
        std::shared_ptr<Consequence> consequence;
        rt::Value value;
        CompletionAction action = CompletionAction::FULFILL;
    };

    // Lives in the flush timer's handler. The handler is destroyed after it ran, or with its loop: in
    // the second case the waiting calls can never run, and are dropped.
    struct Arming {
        explicit Arming(std::uint64_t generation) : generation(generation) {}
        Arming(const Arming&) = delete;
        Arming& operator=(const Arming&) = delete;
        std::uint64_t generation;
        bool fired = false;
        ~Arming() {
            CallbackQueue& q = instance();
            if (q.generation != generation || !q.armed) return;
            q.armed = false;
            if (!fired) q.drop();
        }
    };

    CallbackQueue() : queuedCallbacks(10000) {}

    void arm() {
        armed = true;
        auto arming = std::make_shared<Arming>(++generation);
        loop = &rt::Loop::current();
        intervalId = loop->setInterval(0, [arming] {
            arming->fired = true;
            instance().execute();
        });
    }

    void execute() {
        loop->clearTimer(intervalId);
        // The count is read afresh at every step: calls queued meanwhile run in this flush.
        for (std::size_t i = 0; i < queuedCallbackCount; ++i) {
            Callback call = std::move(queuedCallbacks[i]);
            queuedCallbacks[i] = Callback{};
            call.consequence->transform(call.action, call.value);
        }
        queuedCallbackCount = 0;
    }

    void drop() {
        const std::size_t n = queuedCallbackCount;
        queuedCallbackCount = 0;
        std::vector<Callback> dropped;
        dropped.reserve(n);
        for (std::size_t i = 0; i < n; ++i) dropped.push_back(std::move(queuedCallbacks[i]));
    }

    std::vector<Callback> queuedCallbacks;
    std::size_t queuedCallbackCount = 0;
    rt::Loop* loop = nullptr;
    rt::Loop::TimerId intervalId = 0;
    bool armed = false;
    std::uint64_t generation = 0;
};

// A progress callback that throws does not stop the settling; its error is rethrown later.
void callProgress(const Promise::ProgressCallback& onProgress, double progress) {
    try {
        onProgress(progress);
    } catch (...) {
        Promise::scheduleRethrowError(rt::valueOfException(std::current_exception()));
    }
}

}  // namespace

Consequence::Consequence(Promise::Callback onFulfilled, Promise::Callback onRejected,
                         Promise::ProgressCallback onProgress)
    : resolver(Resolver::create()),
      onFulfilled(std::move(onFulfilled)),
      onRejected(std::move(onRejected)),
      onProgress(std::move(onProgress)) {}

void Consequence::reportProgress(double progress) {
    if (onProgress) callProgress(onProgress, progress);
}

void Consequence::trigger(CompletionAction action, const rt::Value& value) {
    if (action == CompletionAction::FULFILL) {
        reportProgress(1);
        if (onFulfilled) {
            CallbackQueue::instance().schedule(shared_from_this(), action, value);
        } else {
            resolver->resolve(value);
        }
    } else if (onRejected) {
        CallbackQueue::instance().schedule(shared_from_this(), action, value);
    } else {
        resolver->reject(value);
    }
}

void Consequence::transform(CompletionAction action, const rt::Value& value) {
    const Promise::Callback& callback = action == CompletionAction::FULFILL ? onFulfilled : onRejected;
    rt::Value result;
    try {
        result = callback(value);
    } catch (...) {
        resolver->reject(rt::valueOfException(std::current_exception()));
        return;
    }
    resolver->resolve(result);
}

}  // namespace lib
