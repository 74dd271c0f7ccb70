// Gets the device identifier once per run: the provider's own request, raced against its time
// limit, checked, and handed over to a fallback provider when it fails or answers an invalid id.
// The plain provider answers null.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class DeviceIDProvider : public std::enable_shared_from_this<DeviceIDProvider> {
public:
    static constexpr unsigned DEFAULT_TIMEOUT = 30000;

    // Makes a provider and starts its request: providers are made only this way, so that the
    // request starts once the most derived class is set up.
    template <class T = DeviceIDProvider, class... A>
    static std::shared_ptr<T> create(A&&... args) {
        std::shared_ptr<T> provider(new T(std::forward<A>(args)...));
        provider->id();
        return provider;
    }

    virtual ~DeviceIDProvider() = default;
    DeviceIDProvider(const DeviceIDProvider&) = delete;
    DeviceIDProvider& operator=(const DeviceIDProvider&) = delete;

    // The one promise of the run, resolved with a text or null; it never rejects.
    virtual Promise id();

    // The cached promise, unset before the first request.
    const std::optional<Promise>& promise() const { return promise_; }
    // The limit of the provider's own request in ms; 0 means none.
    unsigned timeout() const { return timeout_; }
    const std::shared_ptr<DeviceIDProvider>& fallback() const { return fallback_; }

protected:
    explicit DeviceIDProvider(std::shared_ptr<DeviceIDProvider> fallback = nullptr);

    // The provider's own request; the base resolves with null at once.
    virtual Promise getId();
    // Whether an answer is taken; the base takes any, null included.
    virtual bool isValidId(const rt::Value& id) const;

    unsigned timeout_ = DEFAULT_TIMEOUT;
    std::shared_ptr<DeviceIDProvider> fallback_;

private:
    std::optional<Promise> promise_;
};

}  // namespace lib
