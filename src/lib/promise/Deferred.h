// The producer's handle on an asynchronous result.
#pragma once

#include <memory>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

// A copyable handle: copies settle the same promise. Settle it once; later calls are ignored.
class Deferred {
public:
    Deferred();

    // The same promise at every call.
    Promise promise() const;
    // Fulfils with value; a promise (or thenable) given is adopted.
    void resolve(const rt::Value& value = rt::Value()) const;
    // Rejects with reason as it is (a promise given is not adopted).
    void reject(const rt::Value& reason) const;
    // Stores the progress and reports it to the callbacks registered so far.
    void progress(double value) const;

    // A new deferred's promise after resolve / reject.
    static Promise resolveNew(const rt::Value& value);
    static Promise rejectNew(const rt::Value& reason);

protected:
    std::shared_ptr<Resolver> resolver;
};

}  // namespace lib
