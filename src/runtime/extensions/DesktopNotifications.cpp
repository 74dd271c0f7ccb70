/*
 * Keeps one loop timer per notification id and, when it fires, starts a notifier process for it.
 * The timer map holds only what is still pending, and the child list holds started processes until
 * they are reaped, which happens at the next spawn and on destruction.
 */
#include "runtime/extensions/DesktopNotifications.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace rt {

DesktopNotifications::DesktopNotifications(std::string program, Launcher launcher)
    : program_(std::move(program)), launcher_(std::move(launcher)), loop_(Loop::current()) {}

DesktopNotifications::~DesktopNotifications() {
    // The timer callbacks capture this object, so none may remain on the loop after it.
    cancelAll();
    reap();
}

void DesktopNotifications::schedule(const LocalNotification& notification) {
    // Without this the map entry would be overwritten and the earlier timer could no longer be
    // cancelled.
    cancel(notification.id);
    // A delay of 1.5 s becomes 1500 ms; zero or negative delays become 0 and still go through the
    // loop.
    const double ms = notification.delaySeconds > 0 ? notification.delaySeconds * 1000 : 0;
    timers_[notification.id] = loop_.setTimeout(ms, [this, notification] {
        // The entry goes first, so the id is no longer listed as scheduled even if showing throws.
        timers_.erase(notification.id);
        show(notification);
    });
}

void DesktopNotifications::cancel(std::int32_t id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    loop_.clearTimer(found->second);
    timers_.erase(found);
}

void DesktopNotifications::cancelAll() {
    for (const auto& [id, timer] : timers_) loop_.clearTimer(timer);
    timers_.clear();
}

std::vector<std::int32_t> DesktopNotifications::scheduled() const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, timer] : timers_) ids.push_back(id);
    return ids;
}

void DesktopNotifications::show(const LocalNotification& notification) {
    // "--" keeps a title or body starting with "-" from being read as an option.
    const std::vector<std::string> argv = {program_, "--", notification.title, notification.body};
    std::string why;
    const bool started = launcher_ ? launcher_(argv, why) : spawn(argv, why);
    if (!started) throw std::runtime_error("notification " + std::to_string(notification.id) + " not shown: " + why);
}

bool DesktopNotifications::spawn(const std::vector<std::string>& argv, std::string& why) {
    reap();
    // posix_spawnp takes mutable, null-terminated arrays, so the strings are copied, and the
    // copies must outlive the call.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (auto& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int err = ::posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, pointers.data(), environ);
    if (err != 0) {
        why = program_ + ": " + std::strerror(err);
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopNotifications::reap() {
    // WNOHANG keeps this from blocking: a child still running yields 0 and stays listed. ECHILD
    // means there is nothing left to wait for, so that pid is dropped too.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace rt
