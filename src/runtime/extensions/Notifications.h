// The platform's notifications extension: the player's authorisation, registration with the
// notification service and local notifications scheduled on a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Signal.h"

namespace rt {

class Notifications {
public:
    // Authorisation statuses.
    static constexpr const char* AUTHORISED = "authorised";
    static constexpr const char* NOT_DETERMINED = "not_determined";
    static constexpr const char* DENIED = "denied";

    struct Channel {
        std::string id, name;
    };
    struct LocalNotification {
        std::int32_t id = 0;
        double delaySeconds = 0;
        std::string title, body, channelId;
    };

    virtual ~Notifications() = default;

    virtual bool isSupported() const = 0;
    // Sets the extension up with the channels the application posts on.
    virtual void setup(const std::vector<Channel>& channels) = 0;
    virtual std::string authorisationStatus() = 0;
    // Asks the player; the answer comes as authorisationChanged.
    virtual void requestAuthorisation() = 0;
    // Registers the device with the platform's notification service.
    virtual void registerForNotifications() = 0;
    // Shows the notification after its delay; one scheduled notification per id.
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancel(std::int32_t id) = 0;
    virtual void cancelAll() = 0;

    Signal<const std::string&> authorisationChanged;
};

}  // namespace rt
