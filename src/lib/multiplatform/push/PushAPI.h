// The notifications slot type: push is unavailable, local notifications do nothing and
// registration rejects.
#pragma once

#include <cstdint>
#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"
#include "runtime/Signal.h"

namespace lib {

class PushAPI : public ExternalBaseAPI {
public:
    PushAPI() = default;

    // Data that arrived with a push message.
    rt::Signal<const rt::Value&> signalPush;

    virtual bool isApprovalRequired() const { return false; }
    virtual bool isAvailable() const { return false; }
    virtual bool canBeDisabledInApp() const { return true; }
    // The device token; this build obtains none.
    virtual rt::Value token() const { return nullptr; }
    // Rejects "PushAPI: abstract".
    virtual Promise registerDevice();
    // Resolves null.
    virtual Promise registerRemote();
    // Dispatches signalPush with the data; a failing listener is logged.
    virtual void handlePushData(const rt::Value& data);
    virtual void cancelLocalNotification(std::int32_t) {}
    virtual void cancelAllLocalNotifications() {}
    virtual void sendLocalNotification(std::int32_t, const std::string&, const std::string&, double) {}
};

}  // namespace lib
