// The notifications slot over the platform's notifications extension, with one channel
// "default".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/push/PushAPI.h"
#include "lib/promise/Deferred.h"
#include "runtime/extensions/Notifications.h"

namespace lib {

class PushAPIMobile : public PushAPI {
public:
    // Runs the native core's set-up and sets the extension up; a failure is logged and the
    // service stays usable. The id is not used. A null extension counts as unsupported.
    explicit PushAPIMobile(std::shared_ptr<rt::Notifications> extension, std::optional<std::string> id = std::nullopt);
    ~PushAPIMobile() override;

    bool isAvailable() const override;
    // Resolves true once the player's authorisation is given (asking when not yet determined);
    // calls while one is under way share its promise.
    Promise registerDevice() override;
    void cancelLocalNotification(std::int32_t notificationId) override;
    void cancelAllLocalNotifications() override;
    // Replaces the notification of that id with one shown `milliseconds` from now.
    void sendLocalNotification(std::int32_t notificationId, const std::string& title, const std::string& message,
                               double milliseconds) override;
    // Stops listening to the extension, then the base dispose.
    void dispose() override;

protected:
    // The registration under way or last made.
    std::optional<Deferred> _registerDeferred;

private:
    void performRegister();
    void onAuthorisationChanged(const std::string& status);
    void stopListening();

    std::shared_ptr<rt::Notifications> extension_;
    rt::SlotId authorisationSlot_ = 0;
};

class PushAPIAndroid : public PushAPIMobile {
public:
    using PushAPIMobile::PushAPIMobile;
};

}  // namespace lib
