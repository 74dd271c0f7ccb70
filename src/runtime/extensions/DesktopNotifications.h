// Local notifications on a Linux desktop: a timer per id on the loop that shows the notification
// through a notifier program started with an argument list (never through a shell). The
// desktop needs no authorisation and has no notification service to register with; the
// notifications end with the game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/extensions/Notifications.h"

namespace rt {

class DesktopNotifications : public Notifications {
public:
    // Starts the program with the arguments (the program first); false when it cannot start,
    // the reason in `why`.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& why)>;

    // Timers go on the loop current at construction. Without a launcher, `program` is started
    // with posix_spawnp.
    explicit DesktopNotifications(std::string program = "notify-send", Launcher launcher = nullptr);
    // Cancels every scheduled notification and reaps the notifiers that have ended.
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    bool isSupported() const override { return true; }
    void setup(const std::vector<Channel>&) override {}
    std::string authorisationStatus() override { return AUTHORISED; }
    void requestAuthorisation() override { authorisationChanged.dispatch(AUTHORISED); }
    void registerForNotifications() override {}
    // Replaces a notification of the same id; shown as `program -- title body`. A notifier that
    // cannot start is reported as the loop's uncaught error.
    void schedule(const LocalNotification& notification) override;
    void cancel(std::int32_t id) override;
    void cancelAll() override;

    // The ids scheduled and not yet shown.
    std::vector<std::int32_t> scheduled() const;

private:
    void show(const LocalNotification& notification);
    bool spawn(const std::vector<std::string>& argv, std::string& why);
    void reap();

    std::string program_;
    Launcher launcher_;
    Loop& loop_;
    std::map<std::int32_t, Loop::TimerId> timers_;
    std::vector<pid_t> children_;
};

}  // namespace rt
