/*
 * Forwards each call to the one resolver created with the deferred, which its copies and the
 * promises it hands out share.
 */
#include "lib/promise/Deferred.h"

#include "lib/promise/Resolver.h"

namespace lib {

Deferred::Deferred() : resolver(Resolver::create()) {}

Promise Deferred::promise() const {
    return resolver->promise();
}

void Deferred::resolve(const rt::Value& value) const {
    resolver->resolve(value);
}

void Deferred::reject(const rt::Value& reason) const {
    resolver->reject(reason);
}

void Deferred::progress(double value) const {
    resolver->progress(value);
}

// The local deferred may go out of scope, because the returned promise keeps the resolver alive.
Promise Deferred::resolveNew(const rt::Value& value) {
    Deferred d;
    d.resolve(value);
    return d.promise();
}

Promise Deferred::rejectNew(const rt::Value& reason) {
    Deferred d;
    d.reject(reason);
    return d.promise();
}

}  // namespace lib
