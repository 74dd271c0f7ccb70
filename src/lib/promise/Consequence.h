// One registration made by then (internal to the promise classes).
#pragma once

#include <memory>

#include "lib/promise/CompletionAction.h"
#include "lib/promise/Promise.h"

namespace lib {

class Resolver;

class Consequence : public std::enable_shared_from_this<Consequence> {
public:
    Consequence(Promise::Callback onFulfilled, Promise::Callback onRejected,
                Promise::ProgressCallback onProgress);

    // The derived promise's resolver.
    const std::shared_ptr<Resolver> resolver;

    // Settling of the parent: progress 1 and the callback's transform on the callback queue, or the
    // outcome passed straight to the derived resolver when there is no callback.
    void trigger(CompletionAction action, const rt::Value& value);
    void reportProgress(double progress);
    // Runs the callback with the value and resolves the derived resolver with its result (or rejects
    // it with what it throws). Called by the callback queue.
    void transform(CompletionAction action, const rt::Value& value);

private:
    Promise::Callback onFulfilled;
    Promise::Callback onRejected;
    Promise::ProgressCallback onProgress;
};

}  // namespace lib
