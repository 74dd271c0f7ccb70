/*
 * Builds one promise chain per provider and gives that same promise to each caller of id().
 * Derived providers replace getId() and isValidId(), while the time limit, the check and the
 * fallback stay here. Callers go through id(), since getId() alone has none of the three.
 */
#include "lib/multiplatform/device/id/DeviceIDProvider.h"

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device.id::DeviceIDProvider");
    return log;
}
}  // namespace

DeviceIDProvider::DeviceIDProvider(std::shared_ptr<DeviceIDProvider> fallback) : fallback_(std::move(fallback)) {}

Promise DeviceIDProvider::getId() { return Promise::resolvedWith(nullptr); }

bool DeviceIDProvider::isValidId(const rt::Value&) const { return true; }

Promise DeviceIDProvider::id() {
    if (promise_) {
        logger()->debug("id: cached");
        return *promise_;
    }
    Promise request = getId();
    // The limit covers this provider's own request; a fallback runs under its own limit.
    if (timeout_ > 0) request = Promise::timeout(request, timeout_);
    // The callbacks hold the provider weakly: a pending request must not keep a dropped provider
    // alive. Once it is gone an answer is taken as it is.
    std::weak_ptr<DeviceIDProvider> weak = weak_from_this();
    std::shared_ptr<DeviceIDProvider> fallback = fallback_;
    auto useFallback = [fallback](const rt::Value& otherwise) -> rt::Value {
        if (!fallback) return otherwise;
        logger()->info("id: using fallback");
        // The chain takes on the fallback's promise, so callers wait for the fallback's answer
        // too.
        return fallback->id();
    };
    promise_ = request.then(
        [weak, useFallback](const rt::Value& value) -> rt::Value {
            auto self = weak.lock();
            if (!self || self->isValidId(value)) return value;
            logger()->warn("id: invalid", value);
            return useFallback(value);
        },
        [useFallback](const rt::Value& reason) -> rt::Value {
            logger()->warn("id: failed", reason);
            // Without a fallback a failure or timeout becomes null.
            return useFallback(nullptr);
        });
    return *promise_;
}

}  // namespace lib
