// The network information of a Linux desktop, read from the kernel's route tables and interface
// folders and polled on the loop. The network is reachable through an interface that is up and
// holds a default route; the link is mobile when that interface is a mobile broadband device.
// Among several such interfaces the one with the lowest route metric counts.
#pragma once

#include <string>

#include "runtime/Loop.h"
#include "runtime/extensions/NetworkInfo.h"

namespace rt {

class LinuxNetworkInfo : public NetworkInfo {
public:
    static constexpr double POLL_MS = 2000;

    // What one reading found.
    struct State {
        bool ok = false;
        std::string error;  // why the reading failed
        bool reachable = false;
        bool mobile = false;
        std::string interface;  // the interface the network is reached through
        bool operator==(const State&) const = default;
    };

    // Reads <root>proc/net/route, <root>proc/net/ipv6_route and <root>sys/class/net/<interface>/
    // (tests give a fixture tree). Supported when the route table can be read now; then the state
    // is read again every pollMs on the current loop.
    explicit LinuxNetworkInfo(std::string root = "/", double pollMs = POLL_MS);
    ~LinuxNetworkInfo() override;
    LinuxNetworkInfo(const LinuxNetworkInfo&) = delete;
    LinuxNetworkInfo& operator=(const LinuxNetworkInfo&) = delete;

    bool isSupported() const override { return supported_; }
    bool isReachable() const override;
    bool isMobileLink() const override;

    // Reads the state now and dispatches networkChanged when it differs from the last reading.
    void poll();
    const State& state() const { return state_; }
    // One reading of the tree.
    static State read(const std::string& root);

private:
    void check() const;

    std::string root_;
    State state_;
    bool supported_ = false;
    Loop* loop_ = nullptr;
    Loop::TimerId timer_ = 0;
};

}  // namespace rt
