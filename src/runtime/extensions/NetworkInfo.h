// The network-information extension: whether the network can be reached, whether the link is
// a mobile data link, and an event on every change.
#pragma once

#include "runtime/Signal.h"

namespace rt {

class NetworkInfo {
public:
    virtual ~NetworkInfo() = default;

    // False where the platform gives no network information; the queries then mean nothing
    // and no change is announced.
    virtual bool isSupported() const = 0;
    // Both throw when the state cannot be read.
    virtual bool isReachable() const = 0;
    virtual bool isMobileLink() const = 0;

    // Dispatched on every change of the network state.
    Signal<> networkChanged;
};

}  // namespace rt
