// The state machine of one promise (internal to the promise classes).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/promise/CompletionAction.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class Consequence;

// Held by std::shared_ptr (it is the instance an rt::Value holding the promise refers to). A pending
// resolver owns the consequences registered on it and drops them when it completes.
class Resolver : public rt::Instance {
public:
    static std::shared_ptr<Resolver> create();
    ~Resolver() override;

    Promise promise();
    bool completed() const { return _completed; }
    const std::optional<CompletionAction>& completionAction() const { return completionAction_; }
    const rt::Value& completionValue() const { return completionValue_; }
    double currentProgress() const { return _progress; }

    Promise then(Promise::Callback onFulfilled, Promise::Callback onRejected,
                 Promise::ProgressCallback onProgress);
    // The resolution procedure: adopts a thenable, rejects a resolution with the own promise.
    void resolve(const rt::Value& value);
    void reject(const rt::Value& reason);
    void progress(double value);

    std::string toString() const override { return "[object Promise]"; }

private:
    Resolver() = default;
    void resolveOrThrow(const rt::Value& value);
    void complete(CompletionAction action, const rt::Value& value);

    bool _completed = false;
    std::optional<CompletionAction> completionAction_;
    rt::Value completionValue_;
    double _progress = 0;
    std::vector<std::shared_ptr<Consequence>> consequences;
};

}  // namespace lib
